#pragma once

#include <atomic>
#include <cstdint>

namespace velk {

// The media proxy's listening port: empty (0) at start, set at most once, then read without a lock.
class ProxyPortCell {
 public:
  static ProxyPortCell& instance() {
    static ProxyPortCell cell;
    return cell;
  }

  // Returns false when the cell was already set (the first value stays).
  bool set(std::uint16_t port) {
    std::uint16_t empty = 0;
    return port != 0 && port_.compare_exchange_strong(empty, port, std::memory_order_release);
  }

  // 0 while no port is set.
  std::uint16_t get() const { return port_.load(std::memory_order_acquire); }

 private:
  ProxyPortCell() = default;
  std::atomic<std::uint16_t> port_{0};
};

}  // namespace velk
