#pragma once

#include <string>
#include <string_view>

#include "host/core/result.h"
#include "host/update/semantic_version.h"

namespace velk::update {

// What a release signature vouches for, carried in its trusted comment, which the signature's
// global part covers. The comment is exactly "velk-messenger VERSION TARGET": single spaces,
// VERSION in its plain form (no leading "v"), TARGET a target name such as "linux-x86_64".
// It binds the signed file to one version for one target, so a genuinely signed older build
// cannot be announced as a newer one.
struct ReleaseComment {
  SemanticVersion version;
  std::string target;
};

// Target names become part of file names and of the comment: letters, digits, "-" and "_".
bool is_target_name(std::string_view target);

std::string release_comment(const SemanticVersion& version, std::string_view target);
Result<ReleaseComment> parse_release_comment(std::string_view comment);

// What a downloaded release must be to be installed.
struct ExpectedRelease {
  SemanticVersion announced;  // the version the manifest offered
  std::string target;
  SemanticVersion running;
};

// Fails unless `trusted_comment` names the announced version and the target,
// and that version is newer than the running one.
Result<void> check_release_comment(std::string_view trusted_comment,
                                   const ExpectedRelease& expected);

}  // namespace velk::update
