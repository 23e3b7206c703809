#pragma once

#include <string>

#include "host/bridge/command_table.h"

namespace velk::shell {

// Adds `velk_set_unread_count` {count}: the main window's title reads "(count) " before
// `window_title` while messages are unread, and launchers that show counts (the Unity launcher
// entry protocol, on the session bus) show it on the program's desktop entry `app_id`.desktop.
void add_unread_count(CommandTable& commands, std::string app_id, std::string window_title);

}  // namespace velk::shell
