#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/result.h"
#include "host/update/minisign_keys.h"

namespace velk::release {

// What `publish` puts into the stand-in service's releases folder.
struct Publication {
  std::filesystem::path program;  // the build to publish
  std::string version;            // "0.2.0"
  std::string base_url;           // service origin the manifest's download URL starts with
  std::string target = "linux-x86_64";
  std::optional<std::string> notes;
  std::filesystem::path releases_dir;
};

Result<std::string> read_file(const std::filesystem::path& path);
// Writes through a temporary file and a rename, so readers never see half a file.
Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                   unsigned mode);
// Creates a new file of mode 0600; fails when it exists.
Result<void> write_secret_file(const std::filesystem::path& path, std::string_view bytes);

// Copies the program, signs it, and writes messenger-latest.json and messenger-version.json.
Result<void> publish(const Publication& publication, const minisign::SecretKey& key);

}  // namespace velk::release
