#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "host/update/release_manifest.h"

namespace velk::update {

// An update found by a check, waiting to be downloaded and installed.
struct PendingUpdate {
  SemanticVersion version;
  DownloadEntry download;
};

// The bytes of a downloaded update, not yet installed.
struct DownloadedBytes {
  std::string bytes;
};

using Resource = std::variant<PendingUpdate, DownloadedBytes>;

// Handles ("rid") the page holds for resources kept in the host. Thread-safe.
class ResourceTable {
 public:
  std::uint32_t add(Resource resource);
  std::shared_ptr<const Resource> find(std::uint32_t rid) const;
  // False when no such handle exists.
  bool close(std::uint32_t rid);

 private:
  mutable std::mutex mutex_;
  std::uint32_t next_rid_ = 1;
  std::map<std::uint32_t, std::shared_ptr<const Resource>> resources_;
};

}  // namespace velk::update
