/*
 * Keeps chosen files in a mutex-guarded queue under random ids, oldest first and capped at
 * capacity. remember adds an entry and drops the oldest past the cap; take hands a file out once
 * and removes it. remember_picked fills the store from chooser paths, skipping those that are not
 * regular files or whose size cannot be read, and answers the page's JSON list.
 */
#include "host/net/chosen_files.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "host/net/utf8_lossy.h"

namespace velk::net {
namespace {

// Two 64-bit draws written as 16 hex digits each, low nibble first, give 32 digits. The
// thread_local generator is seeded once per thread and needs no lock.
std::string new_id() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int word = 0; word < 2; ++word)
    for (std::uint64_t value = random(), i = 0; i < 16; ++i, value >>= 4)
      id.push_back(kHex[value & 15]);
  return id;
}

std::string form_name(const std::filesystem::path& path) {
  std::string name = utf8_lossy(path.filename().native());
  // A path with no last part, such as one ending in a separator, is named "file".
  return name.empty() ? "file" : name;
}

}  // namespace

ChosenFiles& ChosenFiles::session() {
  static ChosenFiles files;
  return files;
}

std::string ChosenFiles::remember(ChosenFile file) {
  std::string id = new_id();
  std::lock_guard lock(mutex_);
  entries_.push_back({id, std::move(file)});
  while (entries_.size() > capacity_) entries_.pop_front();
  return id;
}

std::optional<ChosenFile> ChosenFiles::take(std::string_view id) {
  std::lock_guard lock(mutex_);
  auto found = std::find_if(entries_.begin(), entries_.end(),
                            [id](const Entry& entry) { return entry.id == id; });
  if (found == entries_.end()) return std::nullopt;
  // Moved out before erase so the entry's path survives its removal.
  ChosenFile file = std::move(found->file);
  entries_.erase(found);
  return file;
}

void ChosenFiles::forget_all() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

ChosenFile chosen_file_of(const PickedPath& picked) {
  return {picked.path, form_name(picked.path),
          picked.mime_type.empty() ? "application/octet-stream" : picked.mime_type};
}

std::string remember_picked(ChosenFiles& files, const std::vector<PickedPath>& picked) {
  nlohmann::json answer = nlohmann::json::array();
  for (const PickedPath& one : picked) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(one.path, error)) continue;
    // The size is read apart from the type check; if it cannot be read, the path is skipped.
    std::uintmax_t size = std::filesystem::file_size(one.path, error);
    if (error) continue;
    ChosenFile file = chosen_file_of(one);
    // Copied out because file is moved into the store while the answer's entry is built.
    std::string name = file.name;
    std::string mime_type = file.mime_type;
    answer.push_back({{"id", files.remember(std::move(file))},
                      {"name", std::move(name)},
                      {"size", size},
                      {"mime_type", std::move(mime_type)}});
  }
  return answer.dump();
}

}  // namespace velk::net
