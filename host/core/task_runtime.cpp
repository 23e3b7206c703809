/*
 * Keeps one process-wide io_context running on a pool of worker threads, built on the first call
 * to task_runtime(). The work guard stops run() from returning while the queue is empty.
 */
#include "host/core/task_runtime.h"

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <thread>
#include <vector>

namespace velk {
namespace {

struct Runtime {
  boost::asio::io_context io;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard{io.get_executor()};
  std::vector<std::thread> workers;

  Runtime() {
    // hardware_concurrency() may answer 0. Clamping gives 2 to 8 workers, so 16 cores give 8.
    unsigned count = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
    for (unsigned i = 0; i < count; ++i) workers.emplace_back([this] { io.run(); });
  }
  ~Runtime() {
    // Dropping the guard and stopping the context makes every worker's run() return, so the joins
    // cannot hang.
    guard.reset();
    io.stop();
    for (auto& t : workers) t.join();
  }
};

}  // namespace

boost::asio::io_context& task_runtime() {
  static Runtime runtime;
  return runtime.io;
}

}  // namespace velk
