#pragma once

#include <filesystem>
#include <string_view>

#include "host/bridge/command_table.h"

namespace velk::shell {

// The user's data folder of the application, beside the webview's own data ($XDG_DATA_HOME/ID
// on Linux). It may not exist yet.
std::filesystem::path user_data_folder(std::string_view app_id);

// Where the user's downloads go: the desktop's download folder, else "Downloads" in the home
// folder. It may not exist yet. Main thread.
std::filesystem::path download_folder();

// Adds `velk_clear_media_cache` {}: empties the webview's HTTP caches (disk and memory), where
// the media the user has seen are kept, so that nothing of theirs stays after they sign out.
void add_media_cache_clearing(CommandTable& commands);

}  // namespace velk::shell
