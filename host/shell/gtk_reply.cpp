#include "host/shell/gtk_reply.h"

#include "host/shell/main_thread.h"

namespace velk::shell {
namespace {

// Made on first use on the main thread and kept for the whole run: a value made in it stays
// valid for as long as the webview reads it.
JSCContext* answer_context() {
  static JSCContext* context = jsc_context_new();
  return context;
}

void answer(WebKitScriptMessageReply* reply, bool ok, const std::string& payload) {
  if (!ok) {
    webkit_script_message_reply_return_error_message(reply, payload.c_str());
    return;
  }
  JSCValue* value = jsc_value_new_string(answer_context(), payload.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

}  // namespace

GtkReply::GtkReply(std::string command, WebKitScriptMessageReply* reply)
    : command_(std::move(command)), reply_(webkit_script_message_reply_ref(reply)) {}

GtkReply::~GtkReply() { settle(false, "command " + command_ + " ended without an answer"); }

void GtkReply::resolve(std::string result_json) { settle(true, std::move(result_json)); }

void GtkReply::reject(std::string text) { settle(false, std::move(text)); }

void GtkReply::settle(bool ok, std::string payload) {
  if (settled_.exchange(true)) return;
  post_to_main([reply = reply_, ok, payload = std::move(payload)] {
    answer(reply, ok, payload);
    webkit_script_message_reply_unref(reply);
  });
}

}  // namespace velk::shell
