/*
 * Parses semantic versions and orders them. parse_version strips leading 'v's, then takes build
 * metadata after the first '+' and pre-release identifiers after the first '-', and last reads
 * exactly three dot-separated numbers; it returns the first error it meets. Ordering compares the
 * three numbers, puts a pre-release before its release, and then compares pre-release identifiers
 * one by one. Build metadata is kept for to_string but never compared.
 */
#include "host/update/semantic_version.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace velk::update {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), is_digit);
}
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Accepts only digits, with no leading zero except in "0" itself.
Result<std::uint64_t> parse_number(std::string_view text, const char* what) {
  if (!all_digits(text)) return Error{std::string("invalid ") + what + " version number"};
  if (text.size() > 1 && text[0] == '0') {
    return Error{std::string("invalid leading zero in ") + what + " version number"};
  }
  std::uint64_t value = 0;
  for (char c : text) {
    // (max − 9) / 10 is the largest value for which value * 10 + 9 still fits, so the test is
    // checked before any next digit is added.
    if (value > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) {
      return Error{std::string("value of ") + what + " version number exceeds the limit"};
    }
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// Always returns at least one part. Empty input gives one empty part, and "1..2" gives "1", "",
// "2", so empty segments reach the caller's checks.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

Result<std::vector<std::string>> parse_identifiers(std::string_view text, const char* what) {
  std::vector<std::string> identifiers;
  for (auto part : split(text, '.')) {
    if (part.empty() || !std::all_of(part.begin(), part.end(), is_identifier_char)) {
      return Error{std::string("invalid ") + what + " identifier"};
    }
    // Only numeric pre-release identifiers reject leading zeros: "1.2.3-01" fails, while build
    // metadata "+01" is accepted.
    if (std::string_view(what) == "pre-release" && all_digits(part) && part.size() > 1 &&
        part[0] == '0') {
      return Error{"invalid leading zero in pre-release identifier"};
    }
    identifiers.emplace_back(part);
  }
  return identifiers;
}

// Numeric identifiers are compared by length and then by text. This equals numeric order because
// pre-release numbers have no leading zeros: "11" > "2" since 2 characters > 1. A numeric
// identifier sorts before an alphanumeric one, and alphanumeric identifiers compare in byte order.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  bool a_numeric = all_digits(a);
  bool b_numeric = all_digits(b);
  if (a_numeric && b_numeric) {
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a <=> b;
  }
  if (a_numeric != b_numeric)
    return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a <=> b;
}

}  // namespace

std::string SemanticVersion::to_string() const {
  std::string out =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  // The first pre-release identifier is prefixed with '-', each later one with '.'.
  for (std::size_t i = 0; i < pre_release.size(); ++i) out += (i ? "." : "-") + pre_release[i];
  if (!build.empty()) out += "+" + build;
  return out;
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
  if (auto c = std::tie(major, minor, patch) <=> std::tie(other.major, other.minor, other.patch);
      c != 0) {
    return c;
  }
  // A version with no pre-release is greater than one with a pre-release: 0.1.0 > 0.1.0-rc.1.
  if (pre_release.empty() != other.pre_release.empty()) {
    return pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  std::size_t common = std::min(pre_release.size(), other.pre_release.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (auto c = compare_identifier(pre_release[i], other.pre_release[i]); c != 0) return c;
  }
  // When all shared identifiers are equal, the longer list is greater: alpha.1 > alpha.
  return pre_release.size() <=> other.pre_release.size();
}

Result<SemanticVersion> parse_version(std::string_view text) {
  while (text.starts_with('v')) text.remove_prefix(1);
  if (text.empty()) return Error{"empty string, expected a semver version"};
  SemanticVersion version;
  // '+' is cut off before looking for '-', so a hyphen inside build metadata, as in "1.2.3+a-b",
  // is not read as a pre-release.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    auto build = parse_identifiers(text.substr(plus + 1), "build metadata");
    if (!build) return build.error();
    version.build = std::string(text.substr(plus + 1));
    text = text.substr(0, plus);
  }
  // Only the first '-' splits, so later hyphens stay inside identifiers. "1.2.3-" yields one empty
  // identifier and fails.
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    auto pre = parse_identifiers(text.substr(dash + 1), "pre-release");
    if (!pre) return pre.error();
    version.pre_release = std::move(*pre);
    text = text.substr(0, dash);
  }
  auto numbers = split(text, '.');
  if (numbers.size() != 3) return Error{"expected MAJOR.MINOR.PATCH"};
  const char* names[] = {"major", "minor", "patch"};
  std::uint64_t* fields[] = {&version.major, &version.minor, &version.patch};
  for (int i = 0; i < 3; ++i) {
    auto number = parse_number(numbers[i], names[i]);
    if (!number) return number.error();
    *fields[i] = *number;
  }
  return version;
}

}  // namespace velk::update
