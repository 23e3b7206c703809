#include "host/shell/backend/notifications.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <limits>

#include "host/bridge/call_args.h"
#include "host/shell/gtk/session_bus.h"
#include "host/shell/gtk/shell_state.h"

namespace velk::shell {
namespace {

constexpr char kCommand[] = "velk_set_unread_count";
constexpr char kLauncherPath[] = "/app/velk/messenger/LauncherEntry";

Result<std::uint32_t> decode_count(std::string_view args_json) {
  auto args = CallArgs::parse(args_json, kCommand);
  if (!args) return args.error();
  auto value = FieldReader(args->object()).required("count");
  if (!value) return Error{args->invalid("count", value.error().text)};
  const auto& count = **value;
  if (!count.is_number_unsigned() ||
      count.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
    return Error{args->invalid("count", invalid_type(count, "u32"))};
  return count.get<std::uint32_t>();
}

void show_in_title(const std::string& window_title, std::uint32_t count) {
  WebKitWebView* view = shell_state().main_view;
  if (!view) return;
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (!GTK_IS_WINDOW(window)) return;
  std::string title = count > 0 ? "(" + std::to_string(count) + ") " + window_title : window_title;
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
}

// Launchers listen for this signal from anyone on the bus; nobody need be listening.
void show_on_launcher(const std::string& app_id, std::uint32_t count) {
  GDBusConnection* bus = session_bus();
  if (!bus) return;
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count));
  g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(count > 0));
  std::string entry = "application://" + app_id + ".desktop";
  g_dbus_connection_emit_signal(bus, nullptr, kLauncherPath, "com.canonical.Unity.LauncherEntry",
                                "Update", g_variant_new("(sa{sv})", entry.c_str(), &properties),
                                nullptr);
}

}  // namespace

void add_unread_count(CommandTable& commands, std::string app_id, std::string window_title) {
  commands.add(kCommand, [app_id = std::move(app_id), window_title = std::move(window_title)](
                             std::string_view args_json, ReplyPtr reply) {
    auto count = decode_count(args_json);
    if (!count) return reply->reject(count.error().text);
    show_in_title(window_title, *count);
    show_on_launcher(app_id, *count);
    reply->resolve("null");
  });
}

}  // namespace velk::shell
