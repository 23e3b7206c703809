#include "host/url/host_parser.h"

#include "host/core/percent_decode.h"
#include "host/url/code_points.h"
#include "host/url/idna.h"
#include "host/url/ip_address.h"
#include "host/url/parse_error.h"
#include "host/url/percent_encoding.h"

namespace velk::url {
namespace {

bool is_forbidden_host_char(char32_t c) {
  static constexpr std::u32string_view kForbidden = U"\t\n\r #/:<>?@[\\]^|";
  return c == 0 || kForbidden.find(c) != std::u32string_view::npos;
}

Result<std::string> parse_bracketed_ipv6(std::u32string_view input) {
  if (input.back() != U']') return Error{kInvalidIpv6};
  auto address = parse_ipv6(input.substr(1, input.size() - 2));
  if (!address) return Error{kInvalidIpv6};
  return "[" + serialize_ipv6(*address) + "]";
}

Result<std::string> parse_opaque_host(std::u32string_view input) {
  std::string out;
  for (char32_t c : input) {
    if (is_forbidden_host_char(c)) return Error{kInvalidDomainCharacter};
    append_percent_encoded(out, c, EncodeSet::kC0Control);
  }
  return out;
}

}  // namespace

Result<std::string> parse_host(std::u32string_view input, bool is_special) {
  if (!input.empty() && input.front() == U'[') return parse_bracketed_ipv6(input);
  if (!is_special) return parse_opaque_host(input);

  std::string domain = encode_utf8(decode_utf8(percent_decode(encode_utf8(input))));
  auto ascii = domain_to_ascii(domain);
  if (!ascii) return ascii;
  std::u32string ascii_points(ascii->begin(), ascii->end());
  if (ends_in_a_number(ascii_points)) {
    auto address = parse_ipv4(ascii_points);
    if (!address) return Error{kInvalidIpv4};
    return serialize_ipv4(*address);
  }
  return ascii;
}

}  // namespace velk::url
