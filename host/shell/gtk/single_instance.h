#pragma once

#include <gtk/gtk.h>

namespace velk::shell {

// Ties the main window to the application registered by claim_instance(), so that desktops
// match it to the program's entry. Nothing happens when no application was registered.
void adopt_main_window(GtkWindow* window);

}  // namespace velk::shell
