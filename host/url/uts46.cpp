#include "host/url/uts46.h"

#include <algorithm>
#include <vector>

#include "host/url/bidi_rule.h"
#include "host/url/code_points.h"
#include "host/url/label_validity.h"
#include "host/url/punycode.h"
#include "host/url/unicode/normalization.h"
#include "host/url/unicode/properties.h"

namespace velk::url {
namespace {

bool is_ascii(std::u32string_view text) {
  return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x80; });
}

// Step 1: each code point as its status says; nothing for a disallowed one.
std::optional<std::u32string> map_code_points(std::u32string_view domain) {
  std::u32string out;
  out.reserve(domain.size());
  for (char32_t c : domain) {
    auto entry = unicode::idna_entry(c);
    switch (entry.status) {
      case unicode::IdnaStatus::kValid:
        out.push_back(c);
        break;
      case unicode::IdnaStatus::kMapped:
        out += entry.mapping;
        break;
      case unicode::IdnaStatus::kIgnored:
        break;
      case unicode::IdnaStatus::kDisallowed:
        return std::nullopt;
    }
  }
  return out;
}

std::vector<std::u32string> split_labels(std::u32string_view domain) {
  std::vector<std::u32string> labels(1);
  for (char32_t c : domain) {
    if (c == U'.') {
      labels.emplace_back();
    } else {
      labels.back().push_back(c);
    }
  }
  return labels;
}

// Step 4: a "xn--" label becomes the Unicode text it encodes, which must need the encoding.
std::optional<std::u32string> decode_label(const std::u32string& label) {
  if (!starts_with_ace_prefix(label)) return label;
  if (!is_ascii(label)) return std::nullopt;
  std::string encoded(label.begin() + 4, label.end());
  auto decoded = punycode_decode(encoded);
  if (!decoded || decoded->empty() || is_ascii(*decoded)) return std::nullopt;
  return decoded;
}

std::optional<std::string> encode_label(const std::u32string& label) {
  if (is_ascii(label)) return encode_utf8(label);
  auto encoded = punycode_encode(label);
  if (!encoded) return std::nullopt;
  return "xn--" + *encoded;
}

}  // namespace

std::optional<std::string> uts46_to_ascii(std::u32string_view domain) {
  auto mapped = map_code_points(domain);
  if (!mapped) return std::nullopt;
  std::vector<std::u32string> labels;
  for (const auto& label : split_labels(unicode::to_nfc(*mapped))) {
    auto decoded = decode_label(label);
    if (!decoded || !is_valid_label(*decoded)) return std::nullopt;
    labels.push_back(std::move(*decoded));
  }
  bool bidi_domain = std::any_of(labels.begin(), labels.end(), has_right_to_left_character);
  if (bidi_domain && !std::all_of(labels.begin(), labels.end(), meets_bidi_rule)) {
    return std::nullopt;
  }
  std::string out;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    auto encoded = encode_label(labels[i]);
    if (!encoded) return std::nullopt;
    if (i > 0) out.push_back('.');
    out += *encoded;
  }
  return out;
}

}  // namespace velk::url
