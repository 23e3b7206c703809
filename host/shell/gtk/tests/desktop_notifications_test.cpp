#include "host/shell/backend/notifications.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velk::shell {
namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterfaceXml[] = R"(<node><interface name="org.freedesktop.Notifications">
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="Notify">
    <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
    <arg type="u" direction="out"/>
  </method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
</interface></node>)";

GDBusConnection* new_connection() {
  g_autofree gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  return g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
}

// The desktop's notification service, on a connection of its own: a server without body markup
// that gives each new notification the next id and keeps the id of one it replaces.
class NotificationServer {
 public:
  struct Shown {
    std::uint32_t replaces_id;
    std::string summary;
    std::string body;
  };

  NotificationServer() : bus_(new_connection()) {
    g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(kInterfaceXml, nullptr);
    static const GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
    g_dbus_connection_register_object(bus_, kPath, node->interfaces[0], &vtable, this, nullptr,
                                      nullptr);
    g_autoptr(GVariant) owned = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", kService, 4u), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  }
  ~NotificationServer() { g_object_unref(bus_); }

  void click(std::uint32_t id) const { emit_click(bus_, id); }

  static void emit_click(GDBusConnection* from, std::uint32_t id) {
    g_dbus_connection_emit_signal(from, nullptr, kPath, kService, "ActionInvoked",
                                  g_variant_new("(us)", id, "default"), nullptr);
    g_dbus_connection_flush_sync(from, nullptr, nullptr);
  }

  std::vector<Shown> shown;
  std::vector<std::uint32_t> closed;

 private:
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                      const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                      gpointer self_pointer) {
    auto* self = static_cast<NotificationServer*>(self_pointer);
    if (g_str_equal(method, "GetCapabilities")) {
      const gchar* capabilities[] = {"body", "actions", nullptr};
      return g_dbus_method_invocation_return_value(
          invocation, g_variant_new("(@as)", g_variant_new_strv(capabilities, -1)));
    }
    if (g_str_equal(method, "CloseNotification")) {
      guint32 id = 0;
      g_variant_get(parameters, "(u)", &id);
      self->closed.push_back(id);
      return g_dbus_method_invocation_return_value(invocation, nullptr);
    }
    guint32 replaces_id = 0;
    const gchar* summary = nullptr;
    const gchar* body = nullptr;
    g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", nullptr, &replaces_id, nullptr, &summary,
                  &body, nullptr, nullptr, nullptr);
    self->shown.push_back({replaces_id, summary, body});
    std::uint32_t id = replaces_id != 0 ? replaces_id : ++self->last_id_;
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
  }

  GDBusConnection* bus_;
  std::uint32_t last_id_ = 0;
};

class Answer : public Reply {
 public:
  void resolve(std::string result_json) override { text = "ok:" + result_json; }
  void reject(std::string error) override { text = "err:" + error; }
  std::string text;
};

bool run_loop_until(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
  }
  return true;
}

std::string notify_args(const char* conversation, const char* body) {
  return std::string(R"({"conversationId":")") + conversation + R"(","title":"Команда","body":")" +
         body + R"(","sound":false,"onClick":9})";
}

TEST(DesktopNotifications, OnePerConversationReplacedByTheNewestAndAClickOpensIt) {
  NotificationServer server;
  std::vector<std::string> clicks;
  CommandTable commands;
  add_desktop_notifications(commands, {"app.velk.tests", "VELK"},
                            [&clicks](std::uint32_t channel, std::string message) {
                              clicks.push_back(std::to_string(channel) + ":" + message);
                            });

  // Sent together: the server has not answered the first when the others come.
  std::vector<std::shared_ptr<Answer>> answers;
  for (auto [conversation, body] :
       {std::pair{"1", "раз"}, {"1", "два"}, {"2", "<b>x</b>"}, {"1", "три"}}) {
    answers.push_back(std::make_shared<Answer>());
    (*commands.find("velk_notify"))(notify_args(conversation, body), answers.back());
  }
  ASSERT_TRUE(run_loop_until([&] {
    for (const auto& answer : answers)
      if (answer->text.empty()) return false;
    return server.shown.size() == 3;
  }));
  for (const auto& answer : answers) EXPECT_EQ(answer->text, "ok:null");
  // "два" was overtaken while it waited and never shown; the server reads no markup.
  ASSERT_EQ(server.shown.size(), 3u);
  EXPECT_EQ(server.shown[0].replaces_id, 0u);
  EXPECT_EQ(server.shown[0].body, "раз");
  EXPECT_EQ(server.shown[1].replaces_id, 0u);
  EXPECT_EQ(server.shown[1].body, "<b>x</b>");
  EXPECT_EQ(server.shown[2].replaces_id, 1u);
  EXPECT_EQ(server.shown[2].body, "три");

  // Only the service's own clicks count, and only on notifications of the program.
  g_autoptr(GDBusConnection) stranger = new_connection();
  NotificationServer::emit_click(stranger, 1);
  server.click(77);
  server.click(2);
  ASSERT_TRUE(run_loop_until([&] { return !clicks.empty(); }));
  EXPECT_EQ(clicks, std::vector<std::string>{R"(9:{"conversationId":"2"})"});
}

TEST(DesktopNotifications, OpeningAConversationClosesItsNotificationEvenOneOnItsWay) {
  NotificationServer server;
  CommandTable commands;
  add_desktop_notifications(commands, {"app.velk.tests", "VELK"},
                            [](std::uint32_t, std::string) {});
  auto call = [&commands](const char* command, const std::string& args) {
    auto answer = std::make_shared<Answer>();
    (*commands.find(command))(args, answer);
    return answer;
  };
  auto shown = call("velk_notify", notify_args("1", "раз"));
  ASSERT_TRUE(run_loop_until([&] { return !shown->text.empty(); }));

  auto closed = call("velk_close_notification", R"({"conversationId":"1"})");
  // Opened before the server has answered: closed as soon as its id is known.
  auto on_its_way = call("velk_notify", notify_args("2", "два"));
  call("velk_close_notification", R"({"conversationId":"2"})");
  call("velk_close_notification", R"({"conversationId":"3"})");  // never shown: nothing to close
  ASSERT_TRUE(run_loop_until([&] { return server.closed.size() == 2; }));
  EXPECT_EQ(closed->text, "ok:null");
  EXPECT_EQ(on_its_way->text, "ok:null");
  EXPECT_EQ(server.closed, (std::vector<std::uint32_t>{1, 2}));

  // A later message in a closed conversation is a new notification, not a replacement.
  auto again = call("velk_notify", notify_args("1", "снова"));
  ASSERT_TRUE(run_loop_until([&] { return !again->text.empty(); }));
  EXPECT_EQ(server.shown.back().replaces_id, 0u);
  EXPECT_EQ(server.closed.size(), 2u);
}

TEST(DesktopNotifications, RefusesUndecodableArgumentsWithTheReason) {
  CommandTable commands;
  add_desktop_notifications(commands, {"app.velk.tests", "VELK"},
                            [](std::uint32_t, std::string) {});
  auto answer = std::make_shared<Answer>();
  (*commands.find("velk_notify"))(R"({"conversationId":"1"})", answer);
  EXPECT_EQ(answer->text,
            "err:invalid args `title` for command `velk_notify`: missing field `title`");
  auto closing = std::make_shared<Answer>();
  (*commands.find("velk_close_notification"))(R"({"conversationId":""})", closing);
  EXPECT_EQ(closing->text,
            "err:invalid args `conversationId` for command `velk_close_notification`: not a "
            "conversation id");
}

}  // namespace
}  // namespace velk::shell
