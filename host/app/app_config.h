#pragma once

#include "host/core/result.h"
#include "host/shell/backend/app_windows.h"

namespace velk::app {

inline constexpr const char* kProductName = "VELK Messenger";
inline constexpr const char* kApplicationId = "app.velk.messenger";
// The name WebDriver sessions of test builds ask for.
inline constexpr const char* kAutomationName = "velk-messenger";

// The built-in configuration: product, version, main window and the embedded client files.
Result<shell::AppSpec> build_app_spec();

}  // namespace velk::app
