#pragma once

#include <filesystem>

#include "host/bridge/command_table.h"

namespace velk::shell {

// Where the user's downloads go: the desktop's download folder (XDG), else "Downloads" in the
// home folder. It may not exist yet. Main thread.
std::filesystem::path download_folder();

// Adds `velk_open_download_folder` {}: shows the download folder with the system's file
// manager. The page never names the folder.
void add_download_folder_opener(CommandTable& commands);

}  // namespace velk::shell
