#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/result.h"
#include "host/update/semantic_version.h"

namespace velk::update {

// Where to download a release for one target, and its detached signature (base64).
struct DownloadEntry {
  std::string url;
  std::string signature;
};

// The signed release manifest the service publishes.
struct ReleaseManifest {
  SemanticVersion version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::optional<std::map<std::string, DownloadEntry>> platforms;
  std::optional<DownloadEntry> any_platform;  // top-level `url` and `signature`
  nlohmann::json raw;
};

// The running program's target ("linux-x86_64") and, when known, the kind of installer that
// installed it; the kind is tried first ("windows-x86_64-nsis"), then the plain target.
struct Target {
  std::string name;
  std::optional<std::string> installer_kind;
};

inline constexpr char kInvalidReleaseJson[] =
    "Could not fetch a valid release JSON from the remote";

Result<ReleaseManifest> parse_manifest(std::string_view body);
Result<DownloadEntry> select_download(const ReleaseManifest& manifest, const Target& target);

}  // namespace velk::update
