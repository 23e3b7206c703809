#include "host/shell/gtk_reply.h"

#include "host/shell/main_thread.h"

namespace velk::shell {
namespace {

struct Answer {
  WebKitScriptMessageReply* reply;
  std::string payload;
};

void on_context(GObject* view, GAsyncResult* result, gpointer data) {
  auto* answer = static_cast<Answer*>(data);
  GError* error = nullptr;
  JSCValue* probe = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (probe) {
    JSCValue* value = jsc_value_new_string(jsc_value_get_context(probe), answer->payload.c_str());
    webkit_script_message_reply_return_value(answer->reply, value);
    g_object_unref(value);
    g_object_unref(probe);
  } else {
    webkit_script_message_reply_return_error_message(answer->reply, error->message);
    g_error_free(error);
  }
  webkit_script_message_reply_unref(answer->reply);
  delete answer;
}

GWeakRef* watch(gpointer object) {
  auto* ref = g_new0(GWeakRef, 1);
  g_weak_ref_init(ref, object);
  return ref;
}

void forget(GWeakRef* ref) {
  g_weak_ref_clear(ref);
  g_free(ref);
}

}  // namespace

GtkReply::GtkReply(std::string command, WebKitScriptMessageReply* reply, WebKitWebView* view)
    : command_(std::move(command)),
      reply_(webkit_script_message_reply_ref(reply)),
      view_(watch(view)) {}

GtkReply::~GtkReply() { settle(false, "command " + command_ + " ended without an answer"); }

void GtkReply::resolve(std::string result_json) { settle(true, std::move(result_json)); }

void GtkReply::reject(std::string text) { settle(false, std::move(text)); }

void GtkReply::settle(bool ok, std::string payload) {
  if (settled_.exchange(true)) return;
  post_to_main([reply = reply_, view_ref = view_, ok, payload = std::move(payload)] {
    auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(view_ref));
    forget(view_ref);
    if (!ok || !view) {
      webkit_script_message_reply_return_error_message(reply, payload.c_str());
      webkit_script_message_reply_unref(reply);
      if (view) g_object_unref(view);
      return;
    }
    webkit_web_view_evaluate_javascript(view, "0", -1, nullptr, nullptr, nullptr, on_context,
                                        new Answer{reply, payload});
    g_object_unref(view);
  });
}

}  // namespace velk::shell
