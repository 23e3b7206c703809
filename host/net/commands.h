#pragma once

#include "host/bridge/command_table.h"

namespace velk::net {

// Adds the host commands `velk_fetch` and `velk_upload_file`. Each decodes its arguments, then
// runs on the task runtime and settles its reply from there.
void register_commands(velk::CommandTable& table);

// Starts the local media proxy on the task runtime and returns at once. Once it listens, its port
// is stored in velk::ProxyPortCell; if it cannot listen, the cell stays empty.
void spawn_media_proxy();

}  // namespace velk::net
