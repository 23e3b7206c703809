/*
 * Builds, parses and checks the trusted comment "velk-messenger VERSION TARGET" that binds a
 * signed release to one version and target. `release_comment` writes it, and
 * `parse_release_comment` accepts only that exact form. `check_release_comment` compares the
 * parsed values with the announced release and the running version.
 */
#include "host/update/release_comment.h"

#include <algorithm>

namespace velk::update {
namespace {

constexpr std::string_view kProduct = "velk-messenger";

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

Error not_a_release_comment(std::string_view comment) {
  return Error{"the signature does not name a release of this program (trusted comment `" +
               std::string(comment) + "`)"};
}

}  // namespace

bool is_target_name(std::string_view target) {
  return !target.empty() && std::all_of(target.begin(), target.end(), is_name_char);
}

std::string release_comment(const SemanticVersion& version, std::string_view target) {
  return std::string(kProduct) + " " + version.to_string() + " " + std::string(target);
}

Result<ReleaseComment> parse_release_comment(std::string_view comment) {
  std::size_t first = comment.find(' ');
  // E.g. "velk-messenger 0.2.0 linux-x86_64" gives first 14 and second 20, so the version text is
  // "0.2.0" and the target "linux-x86_64"; a missing first or second space fails.
  std::size_t second = first == std::string_view::npos ? first : comment.find(' ', first + 1);
  if (second == std::string_view::npos || comment.substr(0, first) != kProduct) {
    return not_a_release_comment(comment);
  }
  std::string_view version_text = comment.substr(first + 1, second - first - 1);
  // Everything after the second space is the target; is_target_name rejects it if it holds further
  // spaces.
  std::string_view target = comment.substr(second + 1);
  auto version = parse_version(version_text);
  // Only the plain form: the text the release tool writes, nothing that merely parses to it.
  if (!version || version->to_string() != version_text || !is_target_name(target)) {
    return not_a_release_comment(comment);
  }
  return ReleaseComment{std::move(*version), std::string(target)};
}

Result<void> check_release_comment(std::string_view trusted_comment,
                                   const ExpectedRelease& expected) {
  auto signed_release = parse_release_comment(trusted_comment);
  if (!signed_release) return signed_release.error();
  const std::string signed_version = signed_release->version.to_string();
  // Versions are compared by their printed form, so they must match textually after formatting.
  if (signed_version != expected.announced.to_string()) {
    return Error{"the signed release is version " + signed_version + ", not the announced " +
                 expected.announced.to_string()};
  }
  if (signed_release->target != expected.target) {
    return Error{"the signed release is for " + signed_release->target + ", not for " +
                 expected.target};
  }
  // Written as a negated greater-than, so an equal version is refused as well as an older one.
  if (!(signed_release->version > expected.running)) {
    return Error{"the signed release " + signed_version +
                 " is not newer than the running version " + expected.running.to_string()};
  }
  return {};
}

}  // namespace velk::update
