#include "host/shell/backend/notifications.h"

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "host/shell/gtk/main_window.h"
#include "host/shell/gtk/session_bus.h"
#include "host/shell/notification_request.h"
#include "host/shell/notification_text.h"

namespace velk::shell {
namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kFailure[] = "Не удалось показать уведомление: ";
constexpr int kCallTimeoutMs = 5000;
// The action a server invokes when the notification itself is clicked.
constexpr char kDefaultAction[] = "default";

struct Pending {
  NotificationRequest request;
  ReplyPtr reply;
};

// One conversation's notification: the id the server gave it, and the newest request that waits
// for the server's answer to the one before (its id is needed to replace it).
struct Shown {
  std::uint32_t id = 0;
  std::uint32_t click_channel = 0;
  bool sending = false;
  std::optional<Pending> next;
  bool close_when_shown = false;  // the conversation was opened while its showing was on its way
};

GVariant* hints(const std::string& app_id, bool sound) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&builder, "{sv}", "desktop-entry", g_variant_new_string(app_id.c_str()));
  g_variant_builder_add(&builder, "{sv}", "category", g_variant_new_string("im.received"));
  if (sound)
    g_variant_builder_add(&builder, "{sv}", "sound-name",
                          g_variant_new_string("message-new-instant"));
  else
    g_variant_builder_add(&builder, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
  return g_variant_builder_end(&builder);
}

GVariant* click_actions() {
  const gchar* actions[] = {kDefaultAction, "Открыть", nullptr};
  return g_variant_new_strv(actions, -1);
}

bool lists_body_markup(GVariant* capabilities) {
  g_autofree const gchar** names = nullptr;
  g_variant_get(capabilities, "(^a&s)", &names);
  for (const gchar** name = names; name && *name; ++name)
    if (g_str_equal(*name, "body-markup")) return true;
  return false;
}

// Main thread only; lives as long as the process.
class Notifier {
 public:
  Notifier(NotificationSource source, ChannelSender send)
      : source_(std::move(source)), send_(std::move(send)) {}

  void show(NotificationRequest request, ReplyPtr reply) {
    if (!connect()) return reply->reject(std::string(kFailure) + "no D-Bus session");
    Shown& shown = shown_[request.conversation_id];
    if (shown.sending) {
      // Only the newest waits: the one it replaces would be gone at once.
      if (shown.next) shown.next->reply->resolve("null");
      shown.next = Pending{std::move(request), std::move(reply)};
      shown.close_when_shown = false;
      return;
    }
    shown.sending = true;
    after_capabilities(
        [this, pending = Pending{std::move(request), std::move(reply)}] { send(pending); });
  }

  void close(const std::string& conversation_id) {
    auto it = shown_.find(conversation_id);
    if (it == shown_.end()) return;
    Shown& shown = it->second;
    if (shown.next) {
      shown.next->reply->resolve("null");
      shown.next.reset();
    }
    if (shown.sending) {
      shown.close_when_shown = true;
      return;
    }
    withdraw(it);
  }

 private:
  struct Call {
    Notifier* notifier;
    std::string conversation_id;
    std::uint32_t click_channel;
    ReplyPtr reply;
  };

  bool connect() {
    if (bus_) return true;
    bus_ = session_bus();
    if (!bus_) return false;
    g_dbus_connection_signal_subscribe(bus_, kService, kService, nullptr, kPath, nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
    return true;
  }

  // Whether the server reads body markup decides how the body is written, so it is asked first.
  void after_capabilities(std::function<void()> then) {
    if (reads_markup_) return then();
    waiting_.push_back(std::move(then));
    if (waiting_.size() > 1) return;
    g_dbus_connection_call(bus_, kService, kPath, kService, "GetCapabilities", nullptr,
                           G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                           on_capabilities, this);
  }

  static void on_capabilities(GObject* bus, GAsyncResult* result, gpointer self_pointer) {
    auto* self = static_cast<Notifier*>(self_pointer);
    GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
    if (answer) {
      self->reads_markup_ = lists_body_markup(answer);
      g_variant_unref(answer);
    }
    for (auto& then : std::exchange(self->waiting_, {})) then();
  }

  void send(const Pending& pending) {
    const NotificationRequest& request = pending.request;
    // Until a server has said otherwise the body is escaped: that never runs markup.
    bool markup = reads_markup_.value_or(true);
    GVariant* parameters = g_variant_new("(susss@as@a{sv}i)", source_.app_name.c_str(),
                                         shown_[request.conversation_id].id, source_.app_id.c_str(),
                                         notification_summary(request.title).c_str(),
                                         notification_body(request.body, markup).c_str(),
                                         click_actions(), hints(source_.app_id, request.sound), -1);
    auto* call = new Call{this, request.conversation_id, request.click_channel, pending.reply};
    g_dbus_connection_call(bus_, kService, kPath, kService, "Notify", parameters,
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                           on_notified, call);
  }

  static void on_notified(GObject* bus, GAsyncResult* result, gpointer call_pointer) {
    std::unique_ptr<Call> call(static_cast<Call*>(call_pointer));
    GError* error = nullptr;
    GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (answer) {
      std::uint32_t id = 0;
      g_variant_get(answer, "(u)", &id);
      g_variant_unref(answer);
      call->notifier->remember(*call, id);
      call->reply->resolve("null");
    } else {
      call->reply->reject(kFailure + std::string(error->message));
      g_error_free(error);
    }
    call->notifier->send_next(call->conversation_id);
  }

  void remember(const Call& call, std::uint32_t id) {
    Shown& shown = shown_[call.conversation_id];
    if (shown.id != 0 && shown.id != id) conversation_of_.erase(shown.id);
    shown.id = id;
    shown.click_channel = call.click_channel;
    conversation_of_[id] = call.conversation_id;
  }

  void send_next(const std::string& conversation_id) {
    auto it = shown_.find(conversation_id);
    if (it == shown_.end()) return;
    Shown& shown = it->second;
    if (shown.close_when_shown) return withdraw(it);
    shown.sending = shown.next.has_value();
    if (!shown.next) return;
    Pending next = std::move(*shown.next);
    shown.next.reset();
    send(next);
  }

  void withdraw(std::map<std::string, Shown>::iterator it) {
    std::uint32_t id = it->second.id;
    shown_.erase(it);
    if (id == 0) return;
    conversation_of_.erase(id);
    g_dbus_connection_call(bus_, kService, kPath, kService, "CloseNotification",
                           g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NONE,
                           kCallTimeoutMs, nullptr, nullptr, nullptr);
  }

  static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* name, GVariant* parameters, gpointer self_pointer) {
    auto* self = static_cast<Notifier*>(self_pointer);
    std::uint32_t id = 0;
    if (g_str_equal(name, "ActivationToken") &&
        g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
      // Sent just before the click it belongs to.
      const gchar* token = nullptr;
      g_variant_get(parameters, "(u&s)", &id, &token);
      self->activation_ = {id, token};
    } else if (g_str_equal(name, "ActionInvoked") &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
      const gchar* action = nullptr;
      g_variant_get(parameters, "(u&s)", &id, &action);
      if (g_str_equal(action, kDefaultAction)) self->clicked(id);
    } else if (g_str_equal(name, "NotificationClosed") &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
      g_variant_get(parameters, "(uu)", &id, nullptr);
      self->closed(id);
    }
  }

  void clicked(std::uint32_t id) {
    auto it = conversation_of_.find(id);
    if (it == conversation_of_.end()) return;  // not ours, or already gone
    present_main_window(activation_.id == id ? activation_.token : "");
    activation_ = {};
    nlohmann::json message = {{"conversationId", it->second}};
    send_(shown_[it->second].click_channel, message.dump());
  }

  void closed(std::uint32_t id) {
    auto it = conversation_of_.find(id);
    if (it == conversation_of_.end()) return;
    Shown& shown = shown_[it->second];
    if (shown.id == id) shown.id = 0;
    if (!shown.sending) shown_.erase(it->second);
    conversation_of_.erase(it);
  }

  NotificationSource source_;
  ChannelSender send_;
  GDBusConnection* bus_ = nullptr;
  std::optional<bool> reads_markup_;
  std::vector<std::function<void()>> waiting_;
  std::map<std::string, Shown> shown_;                    // by conversation id
  std::map<std::uint32_t, std::string> conversation_of_;  // by notification id
  struct {
    std::uint32_t id = 0;
    std::string token;
  } activation_;  // the desktop's permission to take the focus for a click
};

}  // namespace

void add_desktop_notifications(CommandTable& commands, NotificationSource source,
                               ChannelSender send) {
  auto* notifier = new Notifier(std::move(source), std::move(send));
  commands.add("velk_notify", [notifier](std::string_view args_json, ReplyPtr reply) {
    auto request = decode_notification_request(args_json);
    if (!request) return reply->reject(request.error().text);
    notifier->show(std::move(*request), std::move(reply));
  });
  commands.add("velk_close_notification", [notifier](std::string_view args_json, ReplyPtr reply) {
    auto conversation_id = decode_notification_closing(args_json);
    if (!conversation_id) return reply->reject(conversation_id.error().text);
    notifier->close(*conversation_id);
    reply->resolve("null");
  });
}

}  // namespace velk::shell
