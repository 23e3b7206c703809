#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velk::net {

// A request body read while it is sent. All calls come from the transfer, on the curl loop.
class BodySource {
 public:
  virtual ~BodySource() = default;
  virtual std::uint64_t size() const = 0;
  // Up to `capacity` bytes into `out`: their count, 0 at the end, or CURL_READFUNC_PAUSE /
  // CURL_READFUNC_ABORT. Whoever made the source resumes a paused transfer.
  virtual std::size_t read(char* out, std::size_t capacity) = 0;
  // Back to the first byte, for a resend; false once bytes went that cannot come again.
  virtual bool rewind() = 0;
};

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
  std::shared_ptr<BodySource> body_source{};  // instead of `body`: sent as it is read
};

// Whether `value` may be sent as a header value: no control characters other than tab.
bool is_valid_header_value(std::string_view value);

}  // namespace velk::net
