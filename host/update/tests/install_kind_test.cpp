/*
 * Tests the install-kind decision and the file observations it rests on. The table test passes
 * InstallFacts directly to install_kind. The fixture tests build a throwaway folder holding a
 * program file and a folder of dpkg-style lists, then check listed_by_dpkg and observe_install
 * against it.
 */
#include "host/update/install_kind.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace velk::update {
namespace {

TEST(InstallKind, OnlyAWritableProgramOfNoPackageUpdatesItself) {
  struct Case {
    const char* situation;
    InstallFacts facts;
    InstallKind expected;
  } cases[] = {
      {"unpacked into the user's home", {false, true, false}, InstallKind::self_contained},
      {"under /usr", {true, false, true}, InstallKind::package_managed},
      {"under /usr, run by root", {true, true, false}, InstallKind::package_managed},
      {"in /opt, not the user's", {false, false, false}, InstallKind::package_managed},
      {"in /opt from a package, run by root", {false, true, true}, InstallKind::package_managed},
  };
  // Streams the situation text, so a failing case names itself.
  for (const auto& c : cases) EXPECT_EQ(install_kind(c.facts), c.expected) << c.situation;
}

class InstallFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(lists_);
    std::ofstream(program_) << "#!/bin/sh\n";
  }
  // Restores write permission first, because a test may leave the folder at 0555 and remove_all
  // could then not delete its contents.
  void TearDown() override {
    ::chmod(folder_.c_str(), 0755);
    std::filesystem::remove_all(folder_);
  }
  void write_list(const char* name, const std::string& lines) {
    std::ofstream(lists_ / name) << lines;
  }

  // The process id keeps test runs that happen at the same time from sharing a folder.
  std::filesystem::path folder_ =
      std::filesystem::temp_directory_path() / ("velk-install-kind-" + std::to_string(::getpid()));
  std::filesystem::path program_ = folder_ / "velk-messenger";
  std::filesystem::path lists_ = folder_ / "dpkg-info";
};

TEST_F(InstallFolder, DpkgListsNameTheProgramByItsExactPath) {
  EXPECT_FALSE(listed_by_dpkg("/opt/velk/velk-messenger", folder_ / "missing"));
  // Lines that only share a prefix with the program path, or lie below it, must not count; only an
  // exact line matches.
  write_list("other.list", "/.\n/opt\n/opt/velk/velk-messenger-old\n/opt/velk/velk-messenger/x\n");
  write_list("velk.md5sums", "/opt/velk/velk-messenger\n");  // not a list of files
  EXPECT_FALSE(listed_by_dpkg("/opt/velk/velk-messenger", lists_));
  write_list("velk.list", "/.\n/opt\n/opt/velk\n/opt/velk/velk-messenger\n");
  EXPECT_TRUE(listed_by_dpkg("/opt/velk/velk-messenger", lists_));
}

TEST_F(InstallFolder, ObservesTheProgramFile) {
  InstallFacts own = observe_install(program_, lists_);
  EXPECT_FALSE(own.in_system_folder);
  EXPECT_TRUE(own.writable);
  EXPECT_FALSE(own.listed_by_package);

  // dpkg's lists are consulted for root-owned programs only: those are the ones it installs.
  write_list("velk.list", program_.string() + "\n");
  // The expected value depends on who runs the test: the program file is owned by the user who
  // created it, and the lists count only for root-owned programs.
  EXPECT_EQ(observe_install(program_, lists_).listed_by_package, ::geteuid() == 0);

  EXPECT_TRUE(observe_install("/usr/bin/env", lists_).in_system_folder);
  // A name that merely begins with the letters "/usr" is not inside /usr.
  EXPECT_FALSE(observe_install("/usr-local/velk", lists_).in_system_folder);
  // An empty path and a missing file are both reported as not writable.
  EXPECT_FALSE(observe_install("", lists_).writable);
  EXPECT_FALSE(observe_install(folder_ / "absent", lists_).writable);
  if (::geteuid() != 0) {  // root may write anywhere
    ::chmod(folder_.c_str(), 0555);
    EXPECT_FALSE(observe_install(program_, lists_).writable);
  }
}

}  // namespace
}  // namespace velk::update
