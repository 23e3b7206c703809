#pragma once

#include <gio/gio.h>

#include <string>

namespace velk::shell {

// Releases `name` that `bus` owns on its message bus and waits until the bus has done so. Nothing
// happens when it does not own it. Any thread.
void release_bus_name(GDBusConnection* bus, const std::string& name);

// Asks the message bus for `name` again (as GApplication does: no queueing) and waits for the
// answer. Nothing happens when another connection owns it by then. Any thread.
void claim_bus_name(GDBusConnection* bus, const std::string& name);

}  // namespace velk::shell
