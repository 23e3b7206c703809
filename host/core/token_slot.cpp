#include "host/core/token_slot.h"

#include <mutex>
#include <shared_mutex>

namespace velk {
namespace {

struct Slot {
  std::shared_mutex mutex;
  std::string token;
};

Slot& slot() {
  static Slot instance;  // created empty on first access
  return instance;
}

}  // namespace

TokenSlot& TokenSlot::instance() {
  static TokenSlot handle;
  return handle;
}

void TokenSlot::replace(std::string token) {
  Slot& s = slot();
  std::unique_lock lock(s.mutex);
  s.token.swap(token);
  // The old token is released after the lock, in `token`'s destructor.
}

std::string TokenSlot::read() const {
  Slot& s = slot();
  std::shared_lock lock(s.mutex);
  return s.token;
}

}  // namespace velk
