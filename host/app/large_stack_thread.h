#pragma once

#include <cstddef>
#include <functional>

#include "host/core/result.h"

namespace velk::app {

inline constexpr std::size_t kConfigStackBytes = 8 * 1024 * 1024;

// Runs `work` on a new thread with a stack of `stack_bytes` and waits for it. Fails when the
// thread cannot be created.
Result<void> run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace velk::app
