#pragma once

#include <functional>

namespace velk::shell {

// Runs `work` on the main thread (the one that runs the shell's event loop), later, in the order
// of the calls from all threads. Callable from any thread, including the main thread itself.
void post_to_main(std::function<void()> work);

// True on the thread that runs the shell's event loop.
bool on_main_thread();

}  // namespace velk::shell
