#pragma once

#include <gio/gio.h>

namespace velk::shell {

// The user's D-Bus session, opened on first use and kept; null (and asked again next time) when
// there is none. Main thread.
GDBusConnection* session_bus();

}  // namespace velk::shell
