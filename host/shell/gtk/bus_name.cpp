#include "host/shell/gtk/bus_name.h"

namespace velk::shell {
namespace {

// The bus answers at once; the limit only keeps a bus that hangs from holding up an update.
constexpr int kCallTimeoutMs = 2000;
constexpr guint32 kDoNotQueue = 4;  // RequestName's DBUS_NAME_FLAG_DO_NOT_QUEUE

void call_bus(GDBusConnection* bus, const char* method, GVariant* parameters) {
  GVariant* answer = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
      parameters, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
  if (answer) g_variant_unref(answer);
}

}  // namespace

void release_bus_name(GDBusConnection* bus, const std::string& name) {
  call_bus(bus, "ReleaseName", g_variant_new("(s)", name.c_str()));
}

void claim_bus_name(GDBusConnection* bus, const std::string& name) {
  call_bus(bus, "RequestName", g_variant_new("(su)", name.c_str(), kDoNotQueue));
}

}  // namespace velk::shell
