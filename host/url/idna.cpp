#include "host/url/idna.h"

#include <idn2.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "host/url/code_points.h"
#include "host/url/parse_error.h"
#include "host/url/punycode.h"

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

std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(ascii_lower(static_cast<unsigned char>(c)));
  return out;
}

// UTS #46 transitional and non-transitional processing differ only for the deviation
// characters.
bool has_deviation_character(std::string_view domain) {
  for (char32_t c : decode_utf8(domain)) {
    if (c == 0x00DF || c == 0x03C2 || c == 0x200C || c == 0x200D || c == 0x1E9E) return true;
  }
  return false;
}

// Failures of IDNA2008 rules that UTS #46 (and so the URL standard) does not have: code points
// IDNA2008 disallows but UTS #46 keeps valid, such as symbols and emoji.
bool is_idna2008_only_failure(int rc) {
  return rc == IDN2_DISALLOWED || rc == IDN2_CONTEXTO || rc == IDN2_CONTEXTO_NO_RULE ||
         rc == IDN2_INVALID_NONTRANSITIONAL;
}

// Hyphen placement and DNS length, which the URL standard does not check.
bool is_hyphen_or_length_failure(int rc) {
  return rc == IDN2_2HYPHEN || rc == IDN2_HYPHEN_STARTEND || rc == IDN2_TOO_BIG_LABEL ||
         rc == IDN2_TOO_BIG_DOMAIN || rc == IDN2_PUNYCODE_BIG_OUTPUT;
}

int idn2_ascii(const std::string& input, int flags, std::string& output) {
  char* raw = nullptr;
  int rc = idn2_to_ascii_8z(input.c_str(), &raw, flags);
  Idn2Text owned(raw, &idn2_free);
  if (rc == IDN2_OK && raw) output = raw;
  return raw || rc != IDN2_OK ? rc : IDN2_MALLOC;
}

// libidn2's non-transitional processing, with its transitional mode (which skips the IDNA2008
// code point rules) where the two give the same mapping. Returns libidn2's code.
int uts46_to_ascii(const std::string& input, std::string& output) {
  int rc = idn2_ascii(input, IDN2_NONTRANSITIONAL, output);
  if (is_idna2008_only_failure(rc) && !has_deviation_character(input)) {
    rc = idn2_ascii(input, IDN2_TRANSITIONAL, output);
  }
  return rc;
}

// Splits on "." and the full stops UTS #46 maps to it.
std::vector<std::string> split_labels(std::string_view domain) {
  std::vector<std::string> labels(1);
  for (char32_t c : decode_utf8(domain)) {
    if (c == U'.' || c == 0x3002 || c == 0xFF0E || c == 0xFF61) {
      labels.emplace_back();
    } else {
      append_utf8(labels.back(), c);
    }
  }
  return labels;
}

bool is_valid_ace_label(const std::string& label);

// The label as UTS #46 maps it, for a label libidn2 refuses whole only for its hyphens or
// length: each run of non-ASCII code points is mapped on its own (ASCII maps to itself,
// lower-cased), then the label is Punycode-encoded here.
std::optional<std::string> label_to_ascii_by_runs(std::string_view label) {
  std::u32string code_points = decode_utf8(label);
  std::string mapped;
  for (std::size_t start = 0; start < code_points.size();) {
    bool ascii = code_points[start] < 0x80;
    std::size_t end = start;
    while (end < code_points.size() && (code_points[end] < 0x80) == ascii) ++end;
    std::string run = encode_utf8(std::u32string_view(code_points).substr(start, end - start));
    if (ascii) {
      mapped += ascii_lowercase(run);
      start = end;
      continue;
    }
    // A combining mark composes with the ASCII letter before it: map them together.
    if (start > 0 && is_ascii_alphanumeric(code_points[start - 1])) {
      run.insert(run.begin(), mapped.back());
      mapped.pop_back();
    }
    start = end;
    std::string run_ascii;
    if (uts46_to_ascii(run, run_ascii) != IDN2_OK || run_ascii.find('.') != std::string::npos) {
      return std::nullopt;
    }
    char* decoded = nullptr;
    int rc = idn2_to_unicode_8z8z(run_ascii.c_str(), &decoded, 0);
    Idn2Text owned(decoded, &idn2_free);
    if (rc != IDN2_OK || !decoded) return std::nullopt;
    mapped += decoded;
  }
  if (is_ascii(mapped)) return mapped;
  auto encoded = punycode_encode(decode_utf8(mapped));
  if (!encoded) return std::nullopt;
  return "xn--" + *encoded;
}

// One label at a time, so that a label libidn2 refuses only for its hyphens or length (rules
// the URL standard leaves out) does not fail the domain.
Result<std::string> labels_to_ascii(std::string_view domain) {
  std::string out;
  bool first = true;
  for (const auto& label : split_labels(domain)) {
    if (!first) out.push_back('.');
    first = false;
    if (is_ascii(label)) {
      std::string lowered = ascii_lowercase(label);
      if (starts_with_ace_prefix(lowered) && !is_valid_ace_label(lowered)) {
        return Error{kInvalidIdn};
      }
      out += lowered;
      continue;
    }
    std::string ascii;
    int rc = uts46_to_ascii(label, ascii);
    if (is_hyphen_or_length_failure(rc)) {
      auto encoded = label_to_ascii_by_runs(label);
      if (!encoded) return Error{kInvalidIdn};
      ascii = std::move(*encoded);
    } else if (rc != IDN2_OK) {
      return Error{kInvalidIdn};
    }
    out += ascii;
  }
  return out;
}

// An ASCII "xn--" label inside a domain that needs IDNA processing must hold valid Punycode for
// non-ASCII text that is itself acceptable in a domain.
bool is_valid_ace_label(const std::string& label) {
  char* decoded = nullptr;
  int rc = idn2_to_unicode_8z8z(label.c_str(), &decoded, 0);
  Idn2Text owned(decoded, &idn2_free);
  if (rc != IDN2_OK || !decoded || is_ascii(decoded)) return false;
  std::string ignored;
  return uts46_to_ascii(decoded, ignored) == IDN2_OK;
}

Result<std::string> unicode_domain_to_ascii(std::string_view domain) {
  std::string output;
  int rc = uts46_to_ascii(std::string(domain), output);
  if (rc == IDN2_OK) return output;
  if (is_hyphen_or_length_failure(rc)) return labels_to_ascii(domain);
  return Error{kInvalidIdn};
}

}  // namespace

Result<std::string> domain_to_ascii(std::string_view domain) {
  // ASCII input maps to itself, lower-cased, when nothing is checked strictly.
  auto ascii = is_ascii(domain) ? Result<std::string>(ascii_lowercase(domain))
                                : unicode_domain_to_ascii(domain);
  if (!ascii) return ascii;
  if (ascii->empty()) return Error{kEmptyHost};
  if (std::any_of(ascii->begin(), ascii->end(),
                  [](char c) { return is_forbidden_domain_char(static_cast<unsigned char>(c)); })) {
    return Error{kInvalidDomainCharacter};
  }
  return ascii;
}

}  // namespace velk::url
