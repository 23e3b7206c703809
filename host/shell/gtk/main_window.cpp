#include "host/shell/gtk/main_window.h"

#include "host/shell/gtk/app_scheme.h"
#include "host/shell/gtk/file_drop.h"
#include "host/shell/gtk/navigation_policy.h"
#include "host/shell/gtk/shell_state.h"
#include "host/shell/gtk/single_instance.h"
#include "host/shell/gtk/window_closing.h"

namespace velk::shell {
namespace {

void on_view_destroyed(GtkWidget* view, gpointer) {
  if (shell_state().main_view == WEBKIT_WEB_VIEW(view)) shell_state().main_view = nullptr;
}

// WebDriver closes its window through the view's close request and expects it gone at once.
void on_close_requested(WebKitWebView* view, gpointer) {
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (GTK_IS_WINDOW(window)) gtk_widget_destroy(window);
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer view) {
  close_main_window(WEBKIT_WEB_VIEW(view));
  return TRUE;  // destroyed once the page is done
}

GtkWidget* make_window(const MainWindowSpec& spec) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), spec.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), spec.width, spec.height);
  GdkGeometry minimum{};
  minimum.min_width = spec.min_width;
  minimum.min_height = spec.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &minimum, GDK_HINT_MIN_SIZE);
  return window;
}

}  // namespace

Result<WebKitWebView*> open_main_window(const MainWindowSpec& spec, WebKitWebContext* context,
                                        WebKitUserContentManager* content, bool automation) {
  GtkWidget* view_widget = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                   "is-controlled-by-automation", automation ? TRUE : FALSE, nullptr));
  if (!view_widget) return Error{"the webview could not be created"};
  GtkWidget* window = make_window(spec);
  if (!window) {
    g_object_ref_sink(view_widget);
    g_object_unref(view_widget);
    return Error{"the main window could not be created"};
  }
  gtk_container_add(GTK_CONTAINER(window), view_widget);
  if (auto added = shell_state().windows->add(spec.label, window); !added) {
    gtk_widget_destroy(window);
    return added.error();
  }
  auto* view = WEBKIT_WEB_VIEW(view_widget);
  shell_state().main_view = view;
  g_signal_connect(view_widget, "destroy", G_CALLBACK(on_view_destroyed), nullptr);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), view);
  if (automation) g_signal_connect(view, "close", G_CALLBACK(on_close_requested), nullptr);
  install_navigation_policy(view);
  watch_file_drops(view);
  webkit_web_view_load_uri(view, kAppPageUri);
  adopt_main_window(GTK_WINDOW(window));
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
  return view;
}

void present_main_window(const std::string& startup_id) {
  WebKitWebView* view = shell_state().main_view;
  if (!view || main_window_closing()) return;
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (!GTK_IS_WINDOW(window)) return;
  if (!startup_id.empty()) gtk_window_set_startup_id(GTK_WINDOW(window), startup_id.c_str());
  gtk_window_present(GTK_WINDOW(window));
}

}  // namespace velk::shell
