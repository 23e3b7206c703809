// libFuzzer target: the media proxy's request-head reading and "url=" decoding.
// Input: bytes as they might arrive on a proxy connection.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/net/proxy_request.h"
#include "host/net/utf8_lossy.h"

namespace {

// The next line up to and including a line feed, or the rest.
std::string_view take_line(std::string_view& input) {
  size_t end = input.find('\n');
  size_t length = end == std::string_view::npos ? input.size() : end + 1;
  std::string_view line = input.substr(0, length);
  input.remove_prefix(length);
  return line;
}

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view request_line = take_line(input);
  if (!velk::net::is_valid_utf8(request_line)) return 0;
  velk::net::ProxyRequestHead head(request_line);
  while (!input.empty()) {
    std::string_view line = take_line(input);
    if (line.size() > velk::net::ProxyRequestHead::kMaxLineBytes || !velk::net::is_valid_utf8(line))
      break;
    if (head.add_header_line(line) != velk::net::ProxyRequestHead::Verdict::more) break;
  }
  std::string address = velk::net::decode_url_parameter(head.target());
  require(velk::net::is_valid_utf8(address));
  require(address.size() <= 3 * head.target().size());
  if (head.range()) require(head.range()->find('\n') == std::string::npos);
  return 0;
}
