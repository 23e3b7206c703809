#pragma once

#include <span>
#include <string>

#include "host/bridge/command_table.h"
#include "host/bridge/video_window_opener.h"
#include "host/shell/embedded_file.h"

namespace velk::shell {

struct MainWindowSpec {
  std::string label;
  std::string title;
  int width = 0;  // inner size in logical pixels
  int height = 0;
  int min_width = 0;
  int min_height = 0;
};

// What the shell needs to open the application.
struct AppSpec {
  std::string app_id;  // names the per-user data and cache folders
  std::string name;    // for WebDriver sessions of test builds
  std::string version;
  MainWindowSpec main_window;
  std::span<const EmbeddedFile> files;
  std::string icon_path;  // an embedded image, the windows' icon
};

// Settles what the webview reads from the process's environment. Call it first, before any
// thread starts.
void prepare_process();

// Opens the main window on the embedded page and runs the event loop until the last window has
// closed. Returns the process's exit status: 0 after the last window closed, non-zero (with a
// line on standard error) when the window or its webview cannot be created. `automation` lets a
// WebDriver session drive the window; only test builds pass true. Closing the main window waits
// for the page's closing tasks (window.__VELK_HOST__.beforeClose) for a short while.
int run(const AppSpec& app, const CommandTable& commands, bool automation);

// Opens independent video windows (no page bridge) on the main thread for a worker.
VideoWindowOpener video_window_opener();

}  // namespace velk::shell
