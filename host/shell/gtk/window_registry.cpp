#include "host/shell/gtk/window_registry.h"

#include <algorithm>

namespace velk::shell {

Result<void> WindowRegistry::add(const std::string& label, GtkWidget* window) {
  if (windows_.contains(label)) return Error{"a window with label `" + label + "` already exists"};
  windows_.emplace(label, window);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);
  return {};
}

void WindowRegistry::on_destroy(GtkWidget* window, gpointer self) {
  static_cast<WindowRegistry*>(self)->remove(window);
}

void WindowRegistry::remove(GtkWidget* window) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [window](const auto& entry) { return entry.second == window; });
  if (it == windows_.end()) return;
  windows_.erase(it);
  if (windows_.empty()) on_last_closed_();
}

}  // namespace velk::shell
