#include "host/cache/page_cache.h"

#include <utility>

#include "host/cache/cache_key.h"

namespace velk::cache {

PageCache::PageCache(std::filesystem::path file, std::size_t cap_bytes)
    : file_(std::move(file)), cap_bytes_(cap_bytes) {}

void PageCache::read_ahead(const std::string& name) {
  auto text = read(name);
  if (!text) return;  // the page's own read then reports the failure
  ahead_name_ = name;
  ahead_text_ = std::move(*text);
}

Result<std::optional<std::string>> PageCache::read(const std::string& name) {
  if (ahead_name_ == name) {
    ahead_name_.reset();
    return std::exchange(ahead_text_, std::nullopt);
  }
  auto opened = store(false);
  if (!opened) return opened.error();
  if (!*opened) return std::optional<std::string>{};
  return (*opened)->read(name);
}

Result<Done> PageCache::write(const std::vector<Change>& changes) {
  for (const auto& change : changes)
    if (ahead_name_ == change.name) ahead_name_.reset();
  auto opened = store(true);
  if (!opened) return opened.error();
  return (*opened)->write(changes);
}

Result<Done> PageCache::clear() {
  ahead_name_.reset();
  store_.reset();
  remove_store_files(file_);
  return forget_cache_key();
}

Result<SealedStore*> PageCache::store(bool make_key) {
  if (store_) return &*store_;
  auto key = load_cache_key();
  if (!key) return key.error();
  if (*key) return open_with(**key);
  if (!make_key) return static_cast<SealedStore*>(nullptr);
  auto made = create_cache_key();
  if (!made) return made.error();
  return open_with(*made);
}

Result<SealedStore*> PageCache::open_with(SecretKey key) {
  auto opened = SealedStore::open(file_, std::move(key), cap_bytes_);
  if (!opened) return opened.error();
  store_.emplace(std::move(*opened));
  return &*store_;
}

}  // namespace velk::cache
