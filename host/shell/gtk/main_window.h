#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "host/core/result.h"
#include "host/shell/backend/app_windows.h"

namespace velk::shell {

// Creates, shows and focuses the main window with its webview on the app page, and registers it
// under its label. The returned view belongs to the window.
Result<WebKitWebView*> open_main_window(const MainWindowSpec& spec, WebKitWebContext* context,
                                        WebKitUserContentManager* content, bool automation);

// Brings the main window to the front with the focus; nothing while it is closing. A startup id
// (an activation token from the desktop) lets it take the focus where the desktop asks for one.
// Main thread.
void present_main_window(const std::string& startup_id = {});

}  // namespace velk::shell
