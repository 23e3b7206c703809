/*
 * Parses the release manifest JSON the updater downloads and picks the download for the running
 * target. `parse_manifest` reads the version, optional notes and pub_date, then either a
 * `platforms` object of per-target entries or top-level `url` and `signature`. Exactly one of
 * `manifest.platforms` and `manifest.any_platform` ends up set. `select_download` relies on that
 * split and prefers an installer-specific key over the plain target name. A wrongly typed field
 * fails the whole manifest.
 */
#include "host/update/release_manifest.h"

#include "host/core/bounded_json.h"
#include "host/update/rfc3339.h"

namespace velk::update {
namespace {

using nlohmann::json;

// A string field that may be absent; any other type is an error.
Result<std::optional<std::string>> optional_string(const json& object, const char* field) {
  auto it = object.find(field);
  // JSON null counts as absent, the same as a missing key.
  if (it == object.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) {
    return Error{std::string("invalid type for `") + field + "`: expected a string"};
  }
  return std::optional<std::string>{it->get<std::string>()};
}

Result<SemanticVersion> read_version(const json& object) {
  auto version = optional_string(object, "version");
  if (!version) return version.error();
  // With no `version`, a `name` field is used instead; a wrongly typed `version` has already
  // failed above and does not fall back.
  if (!*version) {
    auto name = optional_string(object, "name");
    if (!name) return name.error();
    version = std::move(name);
  }
  if (!*version) return Error{"the `version` field was not set on the updater response"};
  auto parsed = parse_version(**version);
  if (!parsed) return Error{"invalid value for `version`: " + parsed.error().text};
  return parsed;
}

Result<DownloadEntry> read_entry(const json& entry, const std::string& name) {
  if (!entry.is_object()) return Error{"the platform entry `" + name + "` is not an object"};
  auto url = optional_string(entry, "url");
  // Type errors on either field are reported before a missing field, so a numeric signature fails
  // as a type error even when `url` is also absent.
  if (!url) return url.error();
  auto signature = optional_string(entry, "signature");
  if (!signature) return signature.error();
  if (!*url) return Error{"the `url` field was not set for the platform `" + name + "`"};
  if (!*signature)
    return Error{"the `signature` field was not set for the platform `" + name + "`"};
  return DownloadEntry{**url, **signature};
}

Result<std::map<std::string, DownloadEntry>> read_platforms(const json& platforms) {
  if (!platforms.is_object()) return Error{"invalid type for `platforms`: expected an object"};
  std::map<std::string, DownloadEntry> entries;
  for (const auto& [name, entry] : platforms.items()) {
    auto parsed = read_entry(entry, name);
    if (!parsed) return parsed.error();
    // One bad entry rejects every platform; keys of a JSON object are unique, so emplace never
    // meets a duplicate.
    entries.emplace(name, std::move(*parsed));
  }
  return entries;
}

Result<DownloadEntry> read_any_platform(const json& object) {
  auto url = optional_string(object, "url");
  if (!url) return url.error();
  auto signature = optional_string(object, "signature");
  if (!signature) return signature.error();
  if (!*url) return Error{"the `url` field was not set on the updater response"};
  if (!*signature) return Error{"the `signature` field was not set on the updater response"};
  return DownloadEntry{**url, **signature};
}

}  // namespace

Result<ReleaseManifest> parse_manifest(std::string_view body) {
  auto parsed = parse_json(body);
  if (!parsed || !parsed->is_object()) return Error{kInvalidReleaseJson};
  json& object = *parsed;
  ReleaseManifest manifest;
  auto version = read_version(object);
  if (!version) return version.error();
  manifest.version = std::move(*version);
  auto notes = optional_string(object, "notes");
  if (!notes) return notes.error();
  manifest.notes = std::move(*notes);
  auto pub_date = optional_string(object, "pub_date");
  if (!pub_date) return pub_date.error();
  if (*pub_date) {
    // pub_date is validated only when present; an absent one stays empty.
    if (auto valid = check_rfc3339(**pub_date); !valid) {
      return Error{"invalid value for `pub_date`: " + valid.error().text};
    }
  }
  manifest.pub_date = std::move(*pub_date);
  if (auto platforms = object.find("platforms");
      platforms != object.end() && !platforms->is_null()) {
    auto entries = read_platforms(*platforms);
    if (!entries) return entries.error();
    manifest.platforms = std::move(*entries);
  } else {
    auto entry = read_any_platform(object);
    if (!entry) return entry.error();
    manifest.any_platform = std::move(*entry);
  }
  // The parsed object is kept whole in `raw` alongside the typed fields.
  manifest.raw = std::move(object);
  return manifest;
}

Result<DownloadEntry> select_download(const ReleaseManifest& manifest, const Target& target) {
  // parse_manifest sets any_platform whenever platforms is unset, so this dereference holds for
  // any manifest it produced.
  if (!manifest.platforms) return *manifest.any_platform;
  const auto& platforms = *manifest.platforms;
  if (target.installer_kind) {
    // E.g. name "windows-x86_64" with kind "nsis" tries "windows-x86_64-nsis" first, then
    // "windows-x86_64".
    std::string with_kind = target.name + "-" + *target.installer_kind;
    if (auto it = platforms.find(with_kind); it != platforms.end()) return it->second;
    if (auto it = platforms.find(target.name); it != platforms.end()) return it->second;
    return Error{"None of the fallback platforms `[\"" + with_kind + "\", \"" + target.name +
                 "\"]` were found in the response `platforms` object"};
  }
  if (auto it = platforms.find(target.name); it != platforms.end()) return it->second;
  return Error{"the platform `" + target.name +
               "` was not found in the response `platforms` object"};
}

}  // namespace velk::update
