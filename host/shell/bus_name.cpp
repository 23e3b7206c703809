#include "host/shell/bus_name.h"

namespace velk::shell {

// The bus answers at once; the limit only keeps a bus that hangs from holding up an update.
constexpr int kReleaseTimeoutMs = 2000;

void release_bus_name(GDBusConnection* bus, const std::string& name) {
  GVariant* answer = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
      g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
      kReleaseTimeoutMs, nullptr, nullptr);
  if (answer) g_variant_unref(answer);
}

}  // namespace velk::shell
