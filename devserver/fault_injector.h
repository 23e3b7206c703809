#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velk::devserver {

// A test-only disturbance for the next `remaining` requests whose path starts with `path_prefix`:
// wait `delay_ms`, then answer `status` (0: serve normally) or close without an answer.
struct Fault {
  std::string path_prefix;
  int remaining = 1;
  unsigned status = 0;
  int delay_ms = 0;
  bool close = false;
};

class FaultInjector {
 public:
  void add(Fault fault);
  void clear();
  // The fault that applies to this request, counted as used; none when no fault matches.
  std::optional<Fault> take(const std::string& path);

 private:
  std::mutex mutex_;
  std::vector<Fault> faults_;
};

}  // namespace velk::devserver
