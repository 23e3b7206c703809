#pragma once

namespace velk {

// Ends the process at once with `status`, after flushing the C streams. Nothing is saved at exit,
// and tasks still in flight on the runtime (a request waiting for its timeout, say) must not hold
// the process open, so no destructor runs and no thread is joined.
[[noreturn]] void end_process(int status);

}  // namespace velk
