#pragma once

#include <string>
#include <string_view>

namespace velk::shell {

// How the bridge script reaches the host in one kind of webview.
struct BridgeTransport {
  // A JavaScript expression, evaluated once as the page starts, for the object the page hands
  // its calls to: `postMessage([secret, name, argsJson])` returns a promise of the answer's JSON
  // text, rejected with the host's error text. Channel messages and the closing signal come the
  // other way through the page's `__deliver` and `__closing` (channel_delivery_body(),
  // closing_body()), which the backend calls by its own means.
  std::string call_port;
};

// Defines window.__VELK_HOST__ {invoke(name, args) -> Promise, channel(onMessage) -> id,
// upload(params, body, signal) -> Promise, beforeClose(task)}. Every call and upload carries
// `secret`, which only the app page's top frame is given. The tasks given to beforeClose run when
// the window closes, which waits for the promises they return.
std::string bridge_script(std::string_view secret, const BridgeTransport& transport);

// Sends clicks on outside links (target "_blank", or Ctrl/Shift held) to the URL opener.
std::string_view link_click_script();

// Function body that hands one channel message to the page; arguments `id` and `message`.
std::string_view channel_delivery_body();

// Function body that runs the page's tasks for closing; its promise settles when they all have.
std::string_view closing_body();

}  // namespace velk::shell
