#pragma once

#include <string>
#include <string_view>

#include "host/net/transfer.h"

namespace velk::net {

// The proxy's two fixed answers, 47 bytes each, no body.
inline constexpr std::string_view kRefusedAnswer =
    "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
inline constexpr std::string_view kUnreachableAnswer =
    "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";

// The standard reason phrase of a registered status code, or "OK" for any other code.
std::string_view reason_phrase(int status);

// The head the proxy sends for an upstream answer: status line, "Access-Control-Allow-Origin: *",
// "Connection: close", the sandbox headers and the upstream's content-type, content-length,
// content-range, accept-ranges and caching headers (cache-control, expires, etag,
// last-modified) when their values are visible ASCII.
std::string relay_head(const ResponseHead& upstream);

}  // namespace velk::net
