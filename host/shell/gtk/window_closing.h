#pragma once

#include <webkit2/webkit2.h>

namespace velk::shell {

// Closes the main window that shows `view` the way the user asked to: the window disappears at
// once, and is destroyed (which ends the program) once its page has written what it was about to
// write, or after a short while when the page does not answer. Main thread.
void close_main_window(WebKitWebView* view);

// Whether the main window is on its way out; it is not shown again then. Main thread.
bool main_window_closing();

}  // namespace velk::shell
