#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/cache/sealed_store.h"
#include "host/core/result.h"

namespace velk::cache {

// The page's cache of what the user has seen: a sealed store in the user's data folder whose key
// is made on the first write and kept in the credential store. Without a key there is nothing to
// read. Blocking, and not thread-safe: one owner calls it at a time.
class PageCache {
 public:
  PageCache(std::filesystem::path file, std::size_t cap_bytes);

  // Fetches the key, opens the file and reads `name`, kept for the first `read` of it, so that
  // the page's first question at start-up finds its answer ready.
  void read_ahead(const std::string& name);
  Result<std::optional<std::string>> read(const std::string& name);
  Result<Done> write(const std::vector<Change>& changes);
  // Removes the file and its key.
  Result<Done> clear();

 private:
  // The open store; none when there is no key and `make_key` is false.
  Result<SealedStore*> store(bool make_key);
  Result<SealedStore*> open_with(SecretKey key);

  std::filesystem::path file_;
  std::size_t cap_bytes_;
  std::optional<SealedStore> store_;
  std::optional<std::string> ahead_name_;
  std::optional<std::string> ahead_text_;
};

}  // namespace velk::cache
