#pragma once

#include <webkit2/webkit2.h>

#include "host/shell/backend/app_windows.h"

namespace velk::shell {

// Test builds: lets a WebDriver session drive the main window. The session's browser name is
// the application's name.
void allow_automation(WebKitWebContext* context, const AppSpec& app);

}  // namespace velk::shell
