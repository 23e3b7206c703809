#include "host/app/large_stack_thread.h"

#include <pthread.h>

#include <cstring>

namespace velk::app {
namespace {

void* run_work(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return nullptr;
}

}  // namespace

Result<void> run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (int error = pthread_attr_init(&attributes)) return Error{std::strerror(error)};
  int error = pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_t thread;
  if (!error)
    error =
        pthread_create(&thread, &attributes, run_work, const_cast<std::function<void()>*>(&work));
  pthread_attr_destroy(&attributes);
  if (error)
    return Error{std::string("cannot start the configuration thread: ") + std::strerror(error)};
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace velk::app
