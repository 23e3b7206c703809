#include "host/url/idna.h"

#include <algorithm>

#include "host/url/code_points.h"
#include "host/url/parse_error.h"
#include "host/url/uts46.h"

namespace velk::url {
namespace {

bool is_forbidden_domain_char(unsigned char c) {
  static constexpr std::string_view kForbidden = " #%/:<>?@[\\]^|";
  return c <= 0x1F || c == 0x7F || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_ascii(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return c & 0x80; });
}

std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(ascii_lower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Result<std::string> domain_to_ascii(std::string_view domain) {
  // ASCII input is only lower-cased when nothing is checked strictly.
  std::string ascii;
  if (is_ascii(domain)) {
    ascii = ascii_lowercase(domain);
  } else {
    auto processed = uts46_to_ascii(decode_utf8(domain));
    if (!processed) return Error{kInvalidIdn};
    ascii = std::move(*processed);
  }
  if (ascii.empty()) return Error{kEmptyHost};
  if (std::any_of(ascii.begin(), ascii.end(),
                  [](char c) { return is_forbidden_domain_char(static_cast<unsigned char>(c)); })) {
    return Error{kInvalidDomainCharacter};
  }
  return ascii;
}

}  // namespace velk::url
