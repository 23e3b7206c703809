#pragma once

#include <filesystem>

namespace velk::update {

// How this copy of the program was installed, which decides how it is updated: a self-contained
// install replaces its own program with a signed download; a package-managed one never touches
// its program, the system's package manager brings the new version.
enum class InstallKind { self_contained, package_managed };

struct InstallFacts {
  bool in_system_folder = false;   // the program lies under /usr
  bool writable = false;           // this user may write the program and its folder
  bool listed_by_package = false;  // a package of the system lists the program's file
};

InstallKind install_kind(const InstallFacts& facts);

// The folder of dpkg's lists of installed files, one "PACKAGE.list" per package.
inline constexpr char kDpkgLists[] = "/var/lib/dpkg/info";

// True when one of the lists in `lists` names `program` (one path a line).
bool listed_by_dpkg(const std::filesystem::path& program, const std::filesystem::path& lists);

// The facts about the program file at `program` (resolved, as /proc/self/exe gives it).
InstallFacts observe_install(const std::filesystem::path& program,
                             const std::filesystem::path& dpkg_lists = kDpkgLists);

}  // namespace velk::update
