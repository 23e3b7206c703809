#include "host/net/relay_head.h"

#include <algorithm>
#include <boost/beast/http/status.hpp>

namespace velk::net {

namespace http = boost::beast::http;

std::string_view reason_phrase(int status) {
  // Beast's table lacks three registered codes and has three unregistered ones of its own.
  switch (status) {
    case 103:
      return "Early Hints";
    case 418:
      return "I'm a teapot";
    case 425:
      return "Too Early";
    case 444:
    case 499:
    case 599:
      return "OK";
    default:
      break;
  }
  auto known = http::obsolete_reason(static_cast<http::status>(status));
  if (known == "<unknown-status>") return "OK";
  return {known.data(), known.size()};
}

namespace {

bool is_visible_ascii(std::string_view value) {
  return std::all_of(value.begin(), value.end(),
                     [](unsigned char c) { return (c >= 0x20 && c <= 0x7E) || c == '\t'; });
}

}  // namespace

std::string relay_head(const ResponseHead& upstream) {
  std::string head = "HTTP/1.1 " + std::to_string(upstream.status) + " ";
  head.append(reason_phrase(upstream.status));
  head.append("\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n");
  // A relayed file is never a page that runs: no scripts, an opaque origin, no type guessing.
  head.append("Content-Security-Policy: sandbox\r\nX-Content-Type-Options: nosniff\r\n");
  // The caching headers let the webview keep media it has shown instead of fetching it again.
  for (std::string_view name : {"content-type", "content-length", "content-range", "accept-ranges",
                                "cache-control", "expires", "etag", "last-modified"}) {
    const std::string* value = upstream.find(name);
    if (value && is_visible_ascii(*value))
      head.append(name).append(": ").append(*value).append("\r\n");
  }
  head.append("\r\n");
  return head;
}

}  // namespace velk::net
