#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/result.h"

namespace velk::update {

// A semantic version (MAJOR.MINOR.PATCH[-PRE][+BUILD]) ordered by the semantic-versioning rules:
// a pre-release sorts before its release, build metadata is ignored.
struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;
  std::string build;

  std::string to_string() const;
  std::strong_ordering operator<=>(const SemanticVersion& other) const;
  bool operator==(const SemanticVersion& other) const { return (*this <=> other) == 0; }
};

// Parses a version; leading "v" characters are ignored. The error names what is wrong.
Result<SemanticVersion> parse_version(std::string_view text);

}  // namespace velk::update
