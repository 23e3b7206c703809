#include "host/app/large_stack_thread.h"

#include <process.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace velk::app {
namespace {

unsigned __stdcall run_work(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return 0;
}

}  // namespace

Result<void> run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  auto handle = _beginthreadex(nullptr, static_cast<unsigned>(stack_bytes), run_work,
                               const_cast<std::function<void()>*>(&work),
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (handle == 0)
    return Error{std::string("cannot start the configuration thread: ") + std::strerror(errno)};
  auto* thread = reinterpret_cast<HANDLE>(handle);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return {};
}

}  // namespace velk::app
