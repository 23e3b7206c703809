#include "host/shell/gtk/session_bus.h"

namespace velk::shell {

GDBusConnection* session_bus() {
  static GDBusConnection* bus = nullptr;
  if (!bus) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  return bus;
}

}  // namespace velk::shell
