#pragma once

#include "host/bridge/command_table.h"

namespace velk::credentials {

// Adds the page's credential-store commands, all asynchronous on the task runtime:
//   credentials_write {name, value} -> null
//   credentials_read  {name}        -> the entry's text, or null when there is none
//   credentials_remove {name}       -> null
// Store failures reject with "Ошибка хранилища учётных данных: " and the store's reason.
void register_commands(velk::CommandTable& table);

// Opens the store's connection in the background, on the main loop of the calling thread, and
// reads the stored session ahead on the task runtime, so the page's first read at start-up finds
// its answer waiting. Never blocks.
void open_store_in_background();

}  // namespace velk::credentials
