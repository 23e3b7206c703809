#pragma once

#include "host/bridge/command_table.h"

namespace velk::app {

// The two synchronous commands on the host's shared state:
//   set_auth_token {token}: stores the token, trimmed of Unicode white space, in the token slot;
//   get_media_proxy_port {}: the media proxy's port, 0 while it has none.
void add_shared_state_commands(CommandTable& commands);

}  // namespace velk::app
