#pragma once

#include <gio/gio.h>

#include <string>

#include "host/bridge/command_table.h"

namespace velk::shell {

// Hands `uri` to the system's default handler and settles `reply` once it has started: null on
// success, `failure_prefix` followed by the system's message otherwise.
void launch_default_handler(const char* uri, ReplyPtr reply, std::string failure_prefix);

// The context to start another program in: the environment without what this program set for its
// own web pages only (their font configuration). Unref it after the launch call.
GAppLaunchContext* outside_launch_context();

}  // namespace velk::shell
