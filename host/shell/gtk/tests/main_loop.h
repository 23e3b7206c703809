#pragma once

#include <glib.h>

#include <chrono>
#include <functional>
#include <thread>

namespace velk::shell::testing {

// Runs the GTK loop until `done()` holds or `limit` passes; false on timeout.
inline bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline void run_for(std::chrono::milliseconds span) {
  run_until([] { return false; }, span);
}

}  // namespace velk::shell::testing
