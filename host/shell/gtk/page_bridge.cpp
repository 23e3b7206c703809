#include "host/shell/gtk/page_bridge.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/shell/gtk/app_scheme.h"
#include "host/shell/gtk/bridge_secret.h"
#include "host/shell/gtk/gtk_reply.h"
#include "host/shell/page_scripts.h"

namespace velk::shell {
namespace {

constexpr const char* kRefusal = "host commands are not available to this page";

// The script-message handler the bridge posts to; WebKit answers each post with a promise.
constexpr std::string_view kBridgeHandlerName = "velk_bridge";

BridgeTransport webkit_transport() {
  return {"window.webkit.messageHandlers[\"" + std::string(kBridgeHandlerName) + "\"]"};
}

struct Bridge {
  const CommandTable& commands;
  std::function<WebKitWebView*()> page_view;
  std::string secret;
};

std::optional<std::string> string_at(JSCValue* array, guint index) {
  JSCValue* item = jsc_value_object_get_property_at_index(array, index);
  std::optional<std::string> text;
  if (jsc_value_is_string(item)) {
    gchar* chars = jsc_value_to_string(item);
    text = chars;
    g_free(chars);
  }
  g_object_unref(item);
  return text;
}

// The page posts [secret, command name, args as JSON text].
struct Call {
  std::string secret;
  std::string name;
  std::string args_json;
};

std::optional<Call> read_call(JSCValue* message) {
  if (!jsc_value_is_array(message)) return std::nullopt;
  auto secret = string_at(message, 0);
  auto name = string_at(message, 1);
  auto args = string_at(message, 2);
  if (!secret || !name || !args) return std::nullopt;
  return Call{std::move(*secret), std::move(*name), std::move(*args)};
}

bool from_app_page(const Bridge& bridge, const Call& call) {
  WebKitWebView* view = bridge.page_view();
  return call.secret == bridge.secret && view && is_app_page_uri(webkit_web_view_get_uri(view));
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer user_data) {
  const auto& bridge = *static_cast<Bridge*>(user_data);
  auto call = read_call(message);
  if (!call || !from_app_page(bridge, *call)) {
    webkit_script_message_reply_return_error_message(reply, kRefusal);
    return TRUE;
  }
  const CommandHandler* handler = bridge.commands.find(call->name);
  if (!handler) {
    webkit_script_message_reply_return_error_message(
        reply, ("command " + call->name + " not found").c_str());
    return TRUE;
  }
  auto settle = std::make_shared<GtkReply>(call->name, reply, bridge.page_view());
  try {
    (*handler)(call->args_json, settle);
  } catch (const std::exception& error) {
    // No exception may cross into GLib; the page still gets its answer.
    settle->reject(error.what());
  }
  return TRUE;
}

void add_top_frame_script(WebKitUserContentManager* manager, const std::string& source) {
  static const gchar* const kAllowList[] = {"velk://*/*", nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kAllowList, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

WebKitUserContentManager* create_bridged_content_manager(
    const CommandTable& commands, std::function<WebKitWebView*()> page_view) {
  auto* bridge = new Bridge{commands, std::move(page_view), bridge_secret()};
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  add_top_frame_script(manager, bridge_script(bridge->secret, webkit_transport()));
  add_top_frame_script(manager, std::string(link_click_script()));
  std::string signal = "script-message-with-reply-received::" + std::string(kBridgeHandlerName);
  g_signal_connect_data(
      manager, signal.c_str(), G_CALLBACK(on_message), bridge,
      [](gpointer data, GClosure*) { delete static_cast<Bridge*>(data); }, GConnectFlags{});
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager, std::string(kBridgeHandlerName).c_str(), nullptr);
  return manager;
}

}  // namespace velk::shell
