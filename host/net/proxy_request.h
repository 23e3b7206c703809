#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk::net {

// What the media proxy takes from a request head. Lines are fed as read from the socket; the
// request line must already be known to be UTF-8.
class ProxyRequestHead {
 public:
  static constexpr size_t kMaxLineBytes = 8192;
  static constexpr size_t kMaxHeaderLines = 100;

  explicit ProxyRequestHead(std::string_view request_line);

  enum class Verdict { more, end, too_many_lines };
  // One header line; `end` for the line that closes the head (empty once trimmed).
  Verdict add_header_line(std::string_view line);

  const std::string& target() const { return target_; }
  const std::optional<std::string>& range() const { return range_; }
  const std::vector<std::string>& hosts() const { return hosts_; }
  const std::vector<std::string>& origins() const { return origins_; }
  // The request's fetch metadata, as a web engine sends it (lower-cased; empty when absent).
  bool has_fetch_metadata() const { return has_fetch_metadata_; }
  const std::string& fetch_dest() const { return fetch_dest_; }
  const std::string& fetch_site() const { return fetch_site_; }

 private:
  std::string target_;
  std::optional<std::string> range_;
  std::vector<std::string> hosts_;
  std::vector<std::string> origins_;
  bool has_fetch_metadata_ = false;
  std::string fetch_dest_;
  std::string fetch_site_;
  size_t header_lines_ = 0;
};

// Whether the user's token may go upstream with this request: only when the app's own page or
// its media elements ask, never for a page that was itself loaded from the proxy.
bool may_carry_token(const ProxyRequestHead& head, std::string_view app_origin);

// The decoded value of the first "url=" in `target` (up to the next "&"): "+" is a space,
// "%XY" a byte, any other "%" stays as it is; the bytes as UTF-8 with U+FFFD for invalid
// sequences. Empty when there is no "url=".
std::string decode_url_parameter(std::string_view target);

}  // namespace velk::net
