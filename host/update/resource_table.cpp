/*
 * Hands out numbered, immutable Resources under one mutex. Lookups return shared pointers, so a
 * resource found before close stays alive for its holder after removal.
 */
#include "host/update/resource_table.h"

namespace velk::update {

std::uint32_t ResourceTable::add(Resource resource) {
  std::lock_guard lock(mutex_);
  std::uint32_t rid = next_rid_++;
  resources_.emplace(rid, std::make_shared<const Resource>(std::move(resource)));
  return rid;
}

std::shared_ptr<const Resource> ResourceTable::find(std::uint32_t rid) const {
  std::lock_guard lock(mutex_);
  auto it = resources_.find(rid);
  return it == resources_.end() ? nullptr : it->second;
}

bool ResourceTable::close(std::uint32_t rid) {
  std::lock_guard lock(mutex_);
  return resources_.erase(rid) > 0;
}

}  // namespace velk::update
