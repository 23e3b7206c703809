#include "host/update/install_kind.h"

#include <sys/stat.h>
#include <unistd.h>

namespace velk::update {
namespace {

bool under_usr(const std::filesystem::path& program) {
  auto first = program.begin();
  return program.is_absolute() && ++first != program.end() && *first == "usr";
}

bool may_write(const std::filesystem::path& path) { return ::access(path.c_str(), W_OK) == 0; }

bool owned_by_root(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && info.st_uid == 0;
}

}  // namespace

InstallFacts observe_install(const std::filesystem::path& program,
                             const std::filesystem::path& dpkg_lists) {
  InstallFacts facts;
  facts.in_system_folder = under_usr(program);
  facts.writable = !program.empty() && may_write(program) && may_write(program.parent_path());
  // dpkg installs files owned by root, and the lists run to megabytes: they are read only for a
  // root-owned program that this user may still replace (a program run by root).
  facts.listed_by_package = !facts.in_system_folder && facts.writable && owned_by_root(program) &&
                            listed_by_dpkg(program, dpkg_lists);
  return facts;
}

}  // namespace velk::update
