#include "host/shell/gtk_reply.h"

#include "host/shell/main_thread.h"

namespace velk::shell {

GtkReply::GtkReply(std::string command, WebKitScriptMessageReply* reply, JSCContext* context)
    : command_(std::move(command)),
      reply_(webkit_script_message_reply_ref(reply)),
      context_(JSC_CONTEXT(g_object_ref(context))) {}

GtkReply::~GtkReply() { settle(false, "command " + command_ + " ended without an answer"); }

void GtkReply::resolve(std::string result_json) { settle(true, std::move(result_json)); }

void GtkReply::reject(std::string text) { settle(false, std::move(text)); }

void GtkReply::settle(bool ok, std::string payload) {
  if (settled_.exchange(true)) return;
  post_to_main([reply = reply_, context = context_, ok, payload = std::move(payload)] {
    if (ok) {
      JSCValue* value = jsc_value_new_string(context, payload.c_str());
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
    } else {
      webkit_script_message_reply_return_error_message(reply, payload.c_str());
    }
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
}

}  // namespace velk::shell
