#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "host/shell/gtk/window_registry.h"

namespace velk::shell {

// What the shell holds while the event loop runs. Main thread only.
struct ShellState {
  GtkApplication* application = nullptr;  // null when the session bus refused the registration
  WebKitWebContext* context = nullptr;
  WebKitWebView* main_view = nullptr;  // not owned; null once the main window is gone
  std::unique_ptr<WindowRegistry> windows;
};

ShellState& shell_state();

}  // namespace velk::shell
