#include "host/shell/backend/main_thread.h"

#include <glib.h>

#include <deque>
#include <mutex>

namespace velk::shell {
namespace {

// One FIFO for every thread: separate idle sources would not promise an order between threads.
struct MainQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> pending;
};

MainQueue& queue() {
  static MainQueue instance;
  return instance;
}

gboolean drain(gpointer) {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(queue().mutex);
    batch.swap(queue().pending);
  }
  for (auto& work : batch) work();
  return G_SOURCE_REMOVE;
}

}  // namespace

void post_to_main(std::function<void()> work) {
  std::lock_guard lock(queue().mutex);
  bool idle = queue().pending.empty();
  queue().pending.push_back(std::move(work));
  if (!idle) return;  // a drain is already scheduled and will take this one too
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, drain, nullptr, nullptr);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()); }

}  // namespace velk::shell
