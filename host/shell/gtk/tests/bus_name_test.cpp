#include "host/shell/gtk/bus_name.h"

#include <gtest/gtest.h>

namespace velk::shell {
namespace {

constexpr char kName[] = "app.velk.tests.Released";
constexpr char kReclaimed[] = "app.velk.tests.Reclaimed";

// DBus's RequestName answer when the caller got the name.
constexpr guint32 kPrimaryOwner = 1;
constexpr guint32 kDoNotQueue = 4;

// Another program on the same bus asking for the name as GApplication does at start.
guint32 request_from_another_connection(const char* name) {
  g_autofree gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  g_autoptr(GDBusConnection) other = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  if (!other) return 0;
  g_autoptr(GVariant) answer = g_dbus_connection_call_sync(
      other, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", name, kDoNotQueue), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
      nullptr, nullptr);
  guint32 result = 0;
  if (answer) g_variant_get(answer, "(u)", &result);
  return result;
}

TEST(BusName, AReleasedApplicationNameGoesToTheNextProgram) {
  g_autoptr(GApplication) running = g_application_new(kName, G_APPLICATION_DEFAULT_FLAGS);
  ASSERT_TRUE(g_application_register(running, nullptr, nullptr)) << "needs a D-Bus session";
  GDBusConnection* bus = g_application_get_dbus_connection(running);
  ASSERT_NE(bus, nullptr);
  EXPECT_NE(request_from_another_connection(kName), kPrimaryOwner);

  release_bus_name(bus, kName);
  EXPECT_EQ(request_from_another_connection(kName), kPrimaryOwner);
  release_bus_name(bus, kName);  // no longer its own: nothing happens
}

TEST(BusName, AReclaimedNameKeepsTheNextStartHandingOver) {
  g_autoptr(GApplication) running = g_application_new(kReclaimed, G_APPLICATION_DEFAULT_FLAGS);
  ASSERT_TRUE(g_application_register(running, nullptr, nullptr)) << "needs a D-Bus session";
  GDBusConnection* bus = g_application_get_dbus_connection(running);
  ASSERT_NE(bus, nullptr);

  release_bus_name(bus, kReclaimed);
  claim_bus_name(bus, kReclaimed);
  EXPECT_NE(request_from_another_connection(kReclaimed), kPrimaryOwner);
}

}  // namespace
}  // namespace velk::shell
