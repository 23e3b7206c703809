#include "host/shell/gtk/window_closing.h"

#include <memory>
#include <string_view>

#include "host/shell/page_scripts.h"

namespace velk::shell {
namespace {

// The page's last writes take milliseconds; the limit keeps a page that never answers from
// keeping the program alive. The window is already gone, so nobody waits for this.
constexpr guint kPageAnswerTimeoutMs = 3000;

bool closing = false;

// The window that waits for its page; destroyed once, by whichever comes first: the page's answer
// or the time limit.
class PendingClose {
 public:
  explicit PendingClose(GtkWidget* window) : window_(GTK_WIDGET(g_object_ref(window))) {}
  ~PendingClose() { g_object_unref(window_); }
  PendingClose(const PendingClose&) = delete;
  PendingClose& operator=(const PendingClose&) = delete;

  void finish() {
    if (finished_) return;
    finished_ = true;
    gtk_widget_destroy(window_);
  }

 private:
  GtkWidget* window_;
  bool finished_ = false;
};

using SharedClose = std::shared_ptr<PendingClose>;

void on_page_answered(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<SharedClose> pending(static_cast<SharedClose*>(data));
  if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view),
                                                                              result, nullptr))
    g_object_unref(value);
  (*pending)->finish();
}

gboolean on_timeout(gpointer data) {
  (*static_cast<SharedClose*>(data))->finish();
  return G_SOURCE_REMOVE;
}

}  // namespace

void close_main_window(WebKitWebView* view) {
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (closing || !GTK_IS_WINDOW(window)) return;
  closing = true;
  gtk_widget_hide(window);
  auto pending = std::make_shared<PendingClose>(window);
  g_timeout_add_full(G_PRIORITY_DEFAULT, kPageAnswerTimeoutMs, on_timeout, new SharedClose(pending),
                     [](gpointer data) { delete static_cast<SharedClose*>(data); });
  std::string_view body = closing_body();
  webkit_web_view_call_async_javascript_function(
      view, body.data(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, nullptr,
      on_page_answered, new SharedClose(pending));
}

bool main_window_closing() { return closing; }

}  // namespace velk::shell
