#pragma once

#include "host/bridge/command_table.h"

namespace velk::shell {

// Adds `velk_clear_media_cache` {}: empties the webview's HTTP caches (disk and memory), where
// the media the user has seen are kept, so that nothing of theirs stays after they sign out.
void add_media_cache_clearing(CommandTable& commands);

}  // namespace velk::shell
