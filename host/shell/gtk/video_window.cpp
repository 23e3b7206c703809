#include <future>

#include "host/shell/backend/app_windows.h"
#include "host/shell/backend/main_thread.h"
#include "host/shell/gtk/shell_state.h"

namespace velk::shell {
namespace {

// Main thread. An outside page in its own window: a content manager of its own without the page
// bridge, centred, no minimum size, no owner.
Result<void> open_now(const VideoWindowRequest& request) {
  ShellState& state = shell_state();
  if (!state.context || !state.windows) return Error{"the window shell is not running"};
  if (state.windows->contains(request.label))
    return Error{"a window with label `" + request.label + "` already exists"};

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", state.context,
                                            "user-content-manager", content, nullptr));
  g_object_unref(content);
  if (!view) return Error{"the webview could not be created"};

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), request.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), request.width, request.height);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_container_add(GTK_CONTAINER(window), view);
  if (auto added = state.windows->add(request.label, window); !added) {
    gtk_widget_destroy(window);
    return added;
  }
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), request.url.c_str());
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
  return {};
}

}  // namespace

VideoWindowOpener video_window_opener() {
  return [](const VideoWindowRequest& request) -> Result<void> {
    if (on_main_thread()) return open_now(request);
    auto outcome = std::make_shared<std::promise<Result<void>>>();
    auto result = outcome->get_future();
    post_to_main([request, outcome] { outcome->set_value(open_now(request)); });
    return result.get();
  };
}

}  // namespace velk::shell
