#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace velk::net {

// One HTTP request as an operation wants it sent. The client adds User-Agent, a default
// "Accept: */*" and its cookies; nothing else is added.
struct OutgoingRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;      // "Name: value", sent in this order
  std::optional<std::string> body;       // absent: no body at all
  std::chrono::milliseconds timeout{0};  // whole exchange, until the body is read; 0 for none
  std::chrono::seconds stall_limit{0};   // fails after this long with nothing received; 0 for none
};

// Whether `value` may be sent as a header value: no control characters other than tab.
bool is_valid_header_value(std::string_view value);

}  // namespace velk::net
