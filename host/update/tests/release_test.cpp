#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host/update/minisign_signature.h"
#include "host/update/release/release_files.h"
#include "host/update/release_manifest.h"

namespace velk::release {
namespace {

TEST(Release, PublishWritesASignedManifestThatTheUpdaterAccepts) {
  auto folder =
      std::filesystem::temp_directory_path() / ("velk-release-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "build") << "#!/bin/sh\necho 0.2.0\n";
  auto pair = minisign::generate_key_pair();

  Publication publication{folder / "build", "v0.2.0",      "http://127.0.0.1:8787/",
                          "linux-x86_64",   "Исправления", folder / "releases"};
  auto published = publish(publication, pair.secret_key);
  ASSERT_TRUE(published) << published.error().text;

  auto manifest = update::parse_manifest(*read_file(folder / "releases/messenger-latest.json"));
  ASSERT_TRUE(manifest) << manifest.error().text;
  EXPECT_EQ(manifest->version.to_string(), "0.2.0");
  EXPECT_EQ(manifest->notes, "Исправления");
  auto entry = update::select_download(*manifest, {"linux-x86_64", std::nullopt});
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->url, "http://127.0.0.1:8787/releases/velk-messenger-0.2.0-linux-x86_64");
  auto program = read_file(folder / "releases/velk-messenger-0.2.0-linux-x86_64");
  auto trusted_comment = minisign::verify_base64(*program, entry->signature, pair.public_key);
  ASSERT_TRUE(trusted_comment) << trusted_comment.error().text;
  EXPECT_EQ(*trusted_comment, "velk-messenger 0.2.0 linux-x86_64");

  auto version_file = nlohmann::json::parse(*read_file(folder / "releases/messenger-version.json"));
  EXPECT_EQ(version_file["version"], "0.2.0");
  EXPECT_EQ(version_file["desktopUrl"], entry->url);
  std::filesystem::remove_all(folder);
}

TEST(Release, SecretFilesArePrivateAndNeverOverwritten) {
  auto path =
      std::filesystem::temp_directory_path() / ("velk-release-key-" + std::to_string(::getpid()));
  ASSERT_TRUE(write_secret_file(path, "first"));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(write_secret_file(path, "second"));
  EXPECT_EQ(*read_file(path), "first");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace velk::release
