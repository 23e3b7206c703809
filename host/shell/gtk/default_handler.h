#pragma once

#include <string>

#include "host/bridge/command_table.h"

namespace velk::shell {

// Hands `uri` to the system's default handler and settles `reply` once it has started: null on
// success, `failure_prefix` followed by the system's message otherwise.
void launch_default_handler(const char* uri, ReplyPtr reply, std::string failure_prefix);

}  // namespace velk::shell
