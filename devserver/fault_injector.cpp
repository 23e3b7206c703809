/*
 * Keeps a mutex-guarded list of test faults. take hands out the first fault, in adding order,
 * whose prefix starts the path, and drops it once its count runs out.
 */
#include "devserver/fault_injector.h"

namespace velk::devserver {

void FaultInjector::add(Fault fault) {
  std::lock_guard guard(mutex_);
  faults_.push_back(std::move(fault));
}

void FaultInjector::clear() {
  std::lock_guard guard(mutex_);
  faults_.clear();
}

std::optional<Fault> FaultInjector::take(const std::string& path) {
  std::lock_guard guard(mutex_);
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (path.compare(0, it->path_prefix.size(), it->path_prefix) != 0) continue;
    // Copied before the count drops, so the caller still gets it after the entry is erased.
    Fault used = *it;
    if (--it->remaining <= 0) faults_.erase(it);
    return used;
  }
  return std::nullopt;
}

}  // namespace velk::devserver
