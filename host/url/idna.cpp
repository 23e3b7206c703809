#include "host/url/idna.h"

#include <idn2.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "host/url/code_points.h"
#include "host/url/parse_error.h"

namespace velk::url {
namespace {

using Idn2Text = std::unique_ptr<char, decltype(&idn2_free)>;

bool is_forbidden_domain_char(unsigned char c) {
  static constexpr std::string_view kForbidden = " #%/:<>?@[\\]^|";
  return c <= 0x1F || c == 0x7F || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_ascii(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return c & 0x80; });
}

bool starts_with_ace_prefix(std::string_view label) {
  return label.size() >= 4 && (label[0] | 0x20) == 'x' && (label[1] | 0x20) == 'n' &&
         label[2] == '-' && label[3] == '-';
}

std::vector<std::string_view> split_labels(std::string_view domain) {
  std::vector<std::string_view> labels;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = domain.find('.', start);
    labels.push_back(domain.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return labels;
    start = dot + 1;
  }
}

std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(ascii_lower(static_cast<unsigned char>(c)));
  return out;
}

// UTS #46 transitional and non-transitional processing differ only for the deviation
// characters; libidn2's transitional mode skips the stricter IDNA2008 code point rules, which
// the URL standard does not apply.
bool has_deviation_character(std::string_view domain) {
  for (char32_t c : decode_utf8(domain)) {
    if (c == 0x00DF || c == 0x03C2 || c == 0x200C || c == 0x200D || c == 0x1E9E) return true;
  }
  return false;
}

Result<std::string> unicode_domain_to_ascii(std::string_view domain) {
  std::string input(domain);
  int flags = has_deviation_character(domain) ? IDN2_NONTRANSITIONAL : IDN2_TRANSITIONAL;
  char* output = nullptr;
  int rc = idn2_to_ascii_8z(input.c_str(), &output, flags);
  Idn2Text owned(output, &idn2_free);
  if (rc != IDN2_OK || !output) return Error{kInvalidIdn};
  return std::string(output);
}

// An ASCII "xn--" label must hold valid Punycode for non-ASCII text that is itself acceptable
// in a domain (the bare prefix is accepted as it stands).
bool is_valid_ace_label(const std::string& label) {
  if (label.size() == 4) return true;
  char* decoded = nullptr;
  int rc = idn2_to_unicode_8z8z(label.c_str(), &decoded, 0);
  Idn2Text owned(decoded, &idn2_free);
  return rc == IDN2_OK && decoded && !is_ascii(decoded) && unicode_domain_to_ascii(decoded).ok();
}

Result<std::string> ascii_domain_to_ascii(std::string_view domain) {
  std::string lowered = ascii_lowercase(domain);
  for (auto label : split_labels(lowered)) {
    if (starts_with_ace_prefix(label) && !is_valid_ace_label(std::string(label))) {
      return Error{kInvalidIdn};
    }
  }
  return lowered;
}

}  // namespace

Result<std::string> domain_to_ascii(std::string_view domain) {
  auto ascii = is_ascii(domain) ? ascii_domain_to_ascii(domain) : unicode_domain_to_ascii(domain);
  if (!ascii) return ascii;
  if (ascii->empty()) return Error{kEmptyHost};
  if (std::any_of(ascii->begin(), ascii->end(),
                  [](char c) { return is_forbidden_domain_char(static_cast<unsigned char>(c)); })) {
    return Error{kInvalidDomainCharacter};
  }
  return ascii;
}

}  // namespace velk::url
