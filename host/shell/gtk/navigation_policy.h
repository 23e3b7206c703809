#pragma once

#include <webkit2/webkit2.h>

namespace velk::shell {

// Keeps the view's top frame on the app's origin and opens no windows: a link the user clicked
// and new-window requests for web addresses go to the system's URL opener instead.
void install_navigation_policy(WebKitWebView* view);

}  // namespace velk::shell
