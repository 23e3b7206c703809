#pragma once

#include <string>

namespace velk::devserver {

// A request that cannot be served: its status and the `detail` text of the JSON error answer.
// Raised inside a handler and turned into the answer by the dispatcher on the same thread; the
// open transaction rolls back on the way out, so a failed request leaves nothing behind.
struct ApiError {
  unsigned status;
  std::string detail;
};

[[noreturn]] inline void fail(unsigned status, std::string detail) {
  throw ApiError{status, std::move(detail)};
}

}  // namespace velk::devserver
