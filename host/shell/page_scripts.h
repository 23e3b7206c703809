#pragma once

#include <string>
#include <string_view>

namespace velk::shell {

// Name of the script-message handler the bridge posts to.
inline constexpr std::string_view kBridgeHandlerName = "velk_bridge";

// Defines window.__VELK_HOST__ {invoke(name, args) -> Promise, channel(onMessage) -> id,
// upload(params, body, signal) -> Promise, beforeClose(task)}. Every call and upload carries
// `secret`, which only the app page's top frame is given. The tasks given to beforeClose run when
// the window closes, which waits for the promises they return.
std::string bridge_script(std::string_view secret);

// Sends clicks on outside links (target "_blank", or Ctrl/Shift held) to the URL opener.
std::string_view link_click_script();

// Function body that hands one channel message to the page; arguments `id` and `message`.
std::string_view channel_delivery_body();

// Function body that runs the page's tasks for closing; its promise settles when they all have.
std::string_view closing_body();

}  // namespace velk::shell
