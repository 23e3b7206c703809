#pragma once

#include <filesystem>

#include "host/bridge/command_table.h"

namespace velk::net {

// Adds the host commands `velk_fetch` and `velk_upload_file`. Each decodes its arguments, then
// runs on the task runtime and settles its reply from there.
void register_commands(velk::CommandTable& table);

// Starts the local media proxy on the task runtime and returns at once. Once it listens, its port
// is stored in velk::ProxyPortCell; if it cannot listen, the cell stays empty. It listens on the
// port remembered in `port_file` when that is free, and remembers the port it got there.
void spawn_media_proxy(std::filesystem::path port_file);

}  // namespace velk::net
