#pragma once

#include "host/bridge/command_table.h"
#include "host/bridge/video_window_opener.h"

namespace velk::video {

// Adds `open_video_window`: parses the URL, names and titles the window and asks `open` (the
// window shell) for it.
void register_commands(velk::CommandTable& table, velk::VideoWindowOpener open);

}  // namespace velk::video
