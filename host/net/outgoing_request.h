#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace velk::net {

// A transfer without an overall timeout that moves no byte for this long has stalled and fails
// (curl averages the speed over a few seconds, so the end comes that much later). Paused
// transfers, such as a video the page has stopped reading, are not timed.
inline constexpr std::chrono::seconds kStallLimit{30};

// One HTTP request as an operation wants it sent. The client adds User-Agent, a default
// "Accept: */*" and its cookies; nothing else is added.
struct OutgoingRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;      // "Name: value", sent in this order
  std::optional<std::string> body;       // absent: no body at all
  std::chrono::milliseconds timeout{0};  // whole exchange, until the body is read; 0 for none
  // Without a timeout: fails after this long with nothing received; 0 for none.
  std::chrono::seconds stall_limit = kStallLimit;
};

// Whether `value` may be sent as a header value: no control characters other than tab.
bool is_valid_header_value(std::string_view value);

}  // namespace velk::net
