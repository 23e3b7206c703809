#pragma once

#include <gio/gio.h>

#include <string>

namespace velk::shell {

// Releases `name` that `bus` owns on its message bus and waits until the bus has done so. Nothing
// happens when it does not own it. Any thread.
void release_bus_name(GDBusConnection* bus, const std::string& name);

}  // namespace velk::shell
