#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/cache/sealed_text.h"
#include "host/core/result.h"

struct sqlite3;

namespace velk::cache {

using Done = std::monostate;

// One entry to write: its text, or none to remove it.
struct Change {
  std::string name;
  std::optional<std::string> text;
};

// Named texts kept sealed in one SQLite file, at most `cap_bytes` of sealed bytes in all. Not
// thread-safe: one owner calls it at a time.
//
// The file is a cache: whatever cannot be read back (a file that is no database, a damaged page,
// an entry sealed under another key or changed on disk) is dropped, and the store goes on empty
// rather than failing.
class SealedStore {
 public:
  static Result<SealedStore> open(std::filesystem::path path, SecretKey key, std::size_t cap_bytes);

  SealedStore(SealedStore&&) noexcept;
  SealedStore& operator=(SealedStore&&) noexcept;
  ~SealedStore();

  // The entry's text; none when there is none or it could not be opened (it is then dropped).
  Result<std::optional<std::string>> read(const std::string& name);
  // All changes in one transaction. When the store would grow beyond its cap, the entries written
  // longest ago give way; a write that alone exceeds the cap is refused and changes nothing.
  Result<Done> write(const std::vector<Change>& changes);
  std::size_t stored_bytes();

 private:
  SealedStore(std::filesystem::path path, SecretKey key, std::size_t cap_bytes);
  Result<Done> connect();
  Result<Done> start_over();
  Result<Done> write_once(const std::vector<Change>& changes);

  std::filesystem::path path_;
  SecretKey key_;
  std::size_t cap_bytes_;
  sqlite3* db_ = nullptr;
};

// Removes the store's file and SQLite's companions of it. Missing files are no error.
void remove_store_files(const std::filesystem::path& path);

}  // namespace velk::cache
