#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <string>

#include "host/core/result.h"

namespace velk::shell {

// The open top-level windows by label. Main thread only. When the last window is destroyed the
// registry calls `on_last_closed` once.
class WindowRegistry {
 public:
  explicit WindowRegistry(std::function<void()> on_last_closed)
      : on_last_closed_(std::move(on_last_closed)) {}

  // Takes `window` into the registry; fails (and leaves the window alone) when the label is taken.
  Result<void> add(const std::string& label, GtkWidget* window);
  bool contains(const std::string& label) const { return windows_.contains(label); }

 private:
  static void on_destroy(GtkWidget* window, gpointer self);
  void remove(GtkWidget* window);

  std::map<std::string, GtkWidget*> windows_;
  std::function<void()> on_last_closed_;
};

}  // namespace velk::shell
