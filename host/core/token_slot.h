#pragma once

#include <string>

namespace velk {

// The bearer token that the media proxy attaches to its upstream requests. One per process,
// guarded by a reader-writer lock; the writer holds the lock only for the swap. Empty means
// "no token". Never written to disk.
class TokenSlot {
 public:
  static TokenSlot& instance();

  void replace(std::string token);
  std::string read() const;

 private:
  TokenSlot() = default;
};

}  // namespace velk
