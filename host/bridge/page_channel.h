#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace velk {

// Sends one message to a callback channel that the page created and passed in a call's arguments
// (as its numeric id). Callable from any thread; the shell delivers on the main thread, in order.
using ChannelSender = std::function<void(std::uint32_t channel_id, std::string message_json)>;

}  // namespace velk
