#include "host/shell/gtk/gtk_reply.h"

#include "host/shell/backend/main_thread.h"

namespace velk::shell {
namespace {

GWeakRef* watch(WebKitWebView* page) {
  auto* ref = g_new0(GWeakRef, 1);
  g_weak_ref_init(ref, page);
  return ref;
}

// The page if it still exists; the watch ends either way.
WebKitWebView* take_page(GWeakRef* ref) {
  auto* page = static_cast<WebKitWebView*>(g_weak_ref_get(ref));
  g_weak_ref_clear(ref);
  g_free(ref);
  return page;
}

void answer_with_error(WebKitScriptMessageReply* reply, const std::string& text) {
  webkit_script_message_reply_return_error_message(reply, text.c_str());
  webkit_script_message_reply_unref(reply);
}

struct PendingAnswer {
  WebKitScriptMessageReply* reply;
  std::string payload;
};

void answer_in_context_of(GObject* page, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<PendingAnswer*>(data);
  GError* error = nullptr;
  JSCValue* probe = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(page), result, &error);
  if (!probe) {
    answer_with_error(pending->reply, std::string("the answer could not reach the page: ") +
                                          error->message);
    g_error_free(error);
  } else {
    JSCValue* value = jsc_value_new_string(jsc_value_get_context(probe), pending->payload.c_str());
    webkit_script_message_reply_return_value(pending->reply, value);
    webkit_script_message_reply_unref(pending->reply);
    g_object_unref(value);
    g_object_unref(probe);
  }
  delete pending;
}

void answer_with_value(WebKitWebView* page, WebKitScriptMessageReply* reply, std::string payload) {
  webkit_web_view_evaluate_javascript(page, "0", -1, nullptr, nullptr, nullptr,
                                      answer_in_context_of,
                                      new PendingAnswer{reply, std::move(payload)});
}

}  // namespace

GtkReply::GtkReply(std::string command, WebKitScriptMessageReply* reply, WebKitWebView* page)
    : command_(std::move(command)),
      reply_(webkit_script_message_reply_ref(reply)),
      page_(watch(page)) {}

GtkReply::~GtkReply() { settle(false, "command " + command_ + " ended without an answer"); }

void GtkReply::resolve(std::string result_json) { settle(true, std::move(result_json)); }

void GtkReply::reject(std::string text) { settle(false, std::move(text)); }

void GtkReply::settle(bool ok, std::string payload) {
  if (settled_.exchange(true)) return;
  post_to_main([reply = reply_, page_ref = page_, ok, payload = std::move(payload)]() mutable {
    WebKitWebView* page = take_page(page_ref);
    if (!page)
      answer_with_error(reply, "the page closed before the answer");
    else if (!ok)
      answer_with_error(reply, payload);
    else
      answer_with_value(page, reply, std::move(payload));
    if (page) g_object_unref(page);
  });
}

}  // namespace velk::shell
