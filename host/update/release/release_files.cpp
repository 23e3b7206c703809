/*
 * Lays out a release on disk for the download service: the program, its minisign signature file,
 * and two JSON files that point at them. `publish` validates the version and target, then signs
 * the program with a trusted comment naming that release. It writes each file through
 * `write_file_atomically`, the program and signature before the manifests. `read_file` and
 * `write_secret_file` are helpers for the same release tooling.
 */
#include "host/update/release/release_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "host/update/base64.h"
#include "host/update/minisign_signature.h"
#include "host/update/release_comment.h"
#include "host/core/utc_calendar.h"
#include "host/core/write_all.h"

namespace velk::release {
namespace {

using velk::write_all;

Error file_error(const std::filesystem::path& path, const char* what) {
  return Error{std::string(what) + " " + path.string() + ": " + std::strerror(errno)};
}

std::string utc_now_rfc3339() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  const std::tm utc = velk::utc_calendar(now);
  char text[32];
  // The result is 20 characters with a trailing Z, well within the 32-byte buffer.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string trimmed_origin(std::string origin) {
  while (origin.ends_with('/')) origin.pop_back();
  return origin;
}

}  // namespace

Result<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return file_error(path, "cannot read");
  // The whole file is read in binary mode, so the bytes come back unchanged.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                   unsigned mode) {
  // The temporary lives beside the target, so the rename replaces it in one step on the same file
  // system.
  std::string temporary = path.string() + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return file_error(path, "cannot create a temporary file for");
  bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
  // close runs even when an earlier step failed, so the descriptor is always released; its failure
  // also counts as a failed write.
  ok = ::close(fd) == 0 && ok;
  // The rename happens only after fsync and a successful close, so the target is either the old
  // file or the complete new one; on failure the temporary is removed.
  if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
    Error error = file_error(path, "cannot write");
    ::unlink(temporary.c_str());
    return error;
  }
  return {};
}

Result<void> write_secret_file(const std::filesystem::path& path, std::string_view bytes) {
  // O_EXCL makes creation fail if the file already exists, so an existing secret is never
  // overwritten.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return file_error(path, "cannot create");
  bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    Error error = file_error(path, "cannot write");
    ::unlink(path.c_str());
    return error;
  }
  return {};
}

Result<void> publish(const Publication& publication, const minisign::SecretKey& key) {
  auto version = update::parse_version(publication.version);
  if (!version) return Error{"invalid version: " + version.error().text};
  if (!update::is_target_name(publication.target)) {
    return Error{"invalid target name `" + publication.target + "`"};
  }
  auto program = read_file(publication.program);
  if (!program) return program.error();
  // E.g. version 0.2.0 for linux-x86_64 gives "velk-messenger-0.2.0-linux-x86_64"; is_target_name
  // has already kept slashes out of the name.
  std::string name = "velk-messenger-" + version->to_string() + "-" + publication.target;
  std::string signature =
      minisign::sign(*program, key, update::release_comment(*version, publication.target));
  std::string url = trimmed_origin(publication.base_url) + "/releases/" + name;

  nlohmann::json manifest = {
      {"version", version->to_string()},
      {"pub_date", utc_now_rfc3339()},
      {"platforms",
       {{publication.target, {{"url", url}, {"signature", minisign::base64_encode(signature)}}}}}};
  if (publication.notes) manifest["notes"] = *publication.notes;
  nlohmann::json version_file = {{"version", version->to_string()}, {"desktopUrl", url}};

  const auto& dir = publication.releases_dir;
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return Error{"cannot create " + dir.string() + ": " + error.message()};
  // The program first: the manifest never names a file that is not there yet.
  for (const auto& [file, bytes, mode] :
       {std::tuple{dir / name, std::string_view(*program), 0644u},
        std::tuple{dir / (name + ".sig"), std::string_view(signature), 0644u}}) {
    if (auto written = write_file_atomically(file, bytes, mode); !written) return written;
  }
  std::string manifest_text = manifest.dump(2) + "\n";
  std::string version_text = version_file.dump(2) + "\n";
  // The latest manifest is written before the version file; a failure stops the sequence and
  // leaves the files already written in place.
  if (auto written = write_file_atomically(dir / "messenger-latest.json", manifest_text, 0644);
      !written) {
    return written;
  }
  return write_file_atomically(dir / "messenger-version.json", version_text, 0644);
}

}  // namespace velk::release
