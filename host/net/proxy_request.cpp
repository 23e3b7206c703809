#include "host/net/proxy_request.h"

#include <algorithm>
#include <array>

#include "host/core/ascii_case.h"
#include "host/core/percent_decode.h"
#include "host/core/unicode_trim.h"
#include "host/net/utf8_lossy.h"

namespace velk::net {
namespace {

bool is_ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The second piece of the line split at runs of white space, or "".
std::string second_piece(std::string_view line) {
  size_t i = 0;
  for (int piece = 0; piece < 2; ++piece) {
    while (i < line.size() && is_ascii_space(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !is_ascii_space(line[i])) ++i;
    if (piece == 1) return std::string(line.substr(start, i - start));
  }
  return {};
}

bool name_is(std::string_view line, size_t colon, std::string_view name) {
  return colon == name.size() && starts_with_ignoring_case(line, name);
}

std::string lower_case(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

ProxyRequestHead::ProxyRequestHead(std::string_view request_line)
    : target_(second_piece(request_line)) {}

ProxyRequestHead::Verdict ProxyRequestHead::add_header_line(std::string_view raw) {
  std::string line = trim_unicode_whitespace(raw);
  if (line.empty()) return Verdict::end;
  if (++header_lines_ > kMaxHeaderLines) return Verdict::too_many_lines;
  size_t colon = line.find(':');
  if (colon == std::string::npos) return Verdict::more;
  std::string value = trim_unicode_whitespace(std::string_view(line).substr(colon + 1));
  if (name_is(line, colon, "range"))
    range_ = std::move(value);
  else if (name_is(line, colon, "host"))
    hosts_.push_back(std::move(value));
  else if (name_is(line, colon, "origin"))
    origins_.push_back(std::move(value));
  else if (name_is(line, colon, "sec-fetch-dest"))
    fetch_dest_ = lower_case(std::move(value));
  else if (name_is(line, colon, "sec-fetch-site"))
    fetch_site_ = lower_case(std::move(value));
  if (colon > 10 && starts_with_ignoring_case(line, "sec-fetch-")) has_fetch_metadata_ = true;
  return Verdict::more;
}

// What WebKitGTK 2.50 sends to the proxy (measured with bench/proxy_request_headers):
//
//   load                                   Sec-Fetch-Dest/Mode/Site            Origin
//   <img> in the app page                  image / no-cors / cross-site        -
//   <img crossorigin> in the app page      image / cors / cross-site           velk://localhost
//   <video>, <audio>, also ranged reads    video|audio / no-cors / cross-site  -
//   fetch() or XHR from the app page       empty / cors / cross-site           velk://localhost
//   <iframe> in the app page               iframe / navigate / cross-site      -
//   top-level navigation, <a download>     document / navigate / cross-site    -
//   fetch() from a page at the proxy       empty / cors / same-origin          -
//   <img> in a page at the proxy           image / no-cors / same-origin       -
//   <img> in a sandboxed page at the proxy image / no-cors / cross-site        -
//   webkit_web_view_download_uri()         (none)                              -
//
// No load sends a Referer from the app page. Web pages cannot forge or drop the Sec-Fetch-*
// headers; other programs on this machine can send anything, so a request without them is
// served as before.
bool may_carry_token(const ProxyRequestHead& head, std::string_view app_origin) {
  if (!head.has_fetch_metadata()) return true;
  const auto& origins = head.origins();
  if (!origins.empty())
    return std::all_of(origins.begin(), origins.end(),
                       [&](const std::string& origin) { return origin == app_origin; });
  static constexpr std::array<std::string_view, 4> kMediaDestinations = {"image", "audio", "video",
                                                                         "track"};
  bool media = std::find(kMediaDestinations.begin(), kMediaDestinations.end(), head.fetch_dest()) !=
               kMediaDestinations.end();
  return media && head.fetch_site() == "cross-site";
}

std::string decode_url_parameter(std::string_view target) {
  size_t at = target.find("url=");
  if (at == std::string_view::npos) return {};
  std::string_view raw = target.substr(at + 4);
  raw = raw.substr(0, raw.find('&'));
  std::string plus_as_space(raw);
  std::replace(plus_as_space.begin(), plus_as_space.end(), '+', ' ');
  return utf8_lossy(percent_decode(plus_as_space));
}

}  // namespace velk::net
