/*
 * Tests that program_from_release gets the named program from a release that is either the bare
 * file or a tar archive, plain or gzip. The fixture lays out files in a temporary folder and
 * builds archives with the system tar, so the archives come from a real tar and not from
 * hand-built bytes.
 */
#include "host/update/release_archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace velk::update {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so archive bytes, zeros included, come back unchanged.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Archives made with the system's tar, as a publisher would make them.
class ReleaseArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_ / "pack/velk-0.2.0");
    std::ofstream(folder_ / "pack/velk-0.2.0/velk-messenger") << kProgram;
    std::ofstream(folder_ / "pack/velk-0.2.0/README") << "notes";
    std::ofstream(folder_ / "pack/only") << kProgram;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs tar from the pack folder so members are stored by relative path. flags must end in 'f',
  // since the output path follows them. A non-zero exit status fails the test.
  std::string archive(const std::string& flags, const std::string& members) {
    fs::path out = folder_ / "out";
    std::string command = "tar -C '" + (folder_ / "pack").string() + "' " + flags + " '" +
                          out.string() + "' " + members;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return slurp(out);
  }

  static constexpr char kProgram[] = "#!/bin/sh\necho new\n";
  // The process id gives each run its own folder.
  fs::path folder_ =
      fs::temp_directory_path() / ("velk-archive-test-" + std::to_string(::getpid()));
};

// The program is found inside the velk-0.2.0 folder by its file name. A tar holding a single file
// yields that file whatever its name. An archive with several files, none of them named
// velk-messenger, fails.
TEST_F(ReleaseArchive, TakesTheProgramOutOfArchives) {
  struct Case {
    const char* name;
    std::string release;
    std::string expected;
  } cases[] = {
      {"bare program", kProgram, kProgram},
      {"tar.gz with the program and more", archive("-czf", "velk-0.2.0"), kProgram},
      {"tar with one file", archive("-cf", "only"), kProgram},
      {"tar.gz without the program", archive("-czf", "velk-0.2.0/README only"),
       "error: the update archive does not hold the program"},
      {"damaged gzip", std::string("\x1f\x8b\x08\x00garbage", 11),
       "error: the update archive is damaged"},
  };
  // The damaged-gzip release is built with an explicit length of 11 (4 escaped bytes plus
  // "garbage"), because the embedded \x00 would otherwise end the string.
  for (const auto& c : cases) {
    auto program = program_from_release(c.release, "velk-messenger");
    EXPECT_EQ(program ? *program : "error: " + program.error().text, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace velk::update
