#include "host/update/install_kind.h"

#include <fstream>
#include <string>

namespace velk::update {
namespace {

bool file_has_line(const std::filesystem::path& file, const std::string& wanted) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line == wanted) return true;
  }
  return false;
}

}  // namespace

InstallKind install_kind(const InstallFacts& facts) {
  if (facts.in_system_folder || !facts.writable || facts.listed_by_package) {
    return InstallKind::package_managed;
  }
  return InstallKind::self_contained;
}

bool listed_by_dpkg(const std::filesystem::path& program, const std::filesystem::path& lists) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(lists, error)) {
    if (entry.path().extension() == ".list" && file_has_line(entry.path(), program.string())) {
      return true;
    }
  }
  return false;
}

}  // namespace velk::update
