#pragma once

#include <cstdint>
#include <string>

namespace velk::net {

// The answer of velk_fetch and velk_upload_file.
struct HttpResult {
  std::uint16_t status = 0;
  bool ok = false;   // 200 to 299
  std::string body;  // valid UTF-8

  // {"status":…,"ok":…,"body":…}, members in this order.
  std::string to_json() const;
};

// Raw answer bytes to the result: invalid UTF-8 sequences become U+FFFD.
HttpResult make_http_result(int status, const std::string& raw_body);

}  // namespace velk::net
