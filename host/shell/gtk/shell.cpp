#include "host/shell/backend/app_windows.h"

#include <cstdio>

#include "host/shell/asset_table.h"
#include "host/shell/gtk/app_icon.h"
#include "host/shell/gtk/app_scheme.h"
#include "host/shell/gtk/automation.h"
#include "host/shell/gtk/main_window.h"
#include "host/shell/gtk/page_bridge.h"
#include "host/shell/gtk/painting_mode.h"
#include "host/shell/gtk/shell_state.h"
#include "host/shell/gtk/web_context.h"

namespace velk::shell {
namespace {

// WebKit writes local storage asynchronously: a write made just before the last window closed is
// lost unless the views and the context are released and the loop keeps running for a moment.
// 300 ms lost a write now and then on a loaded machine; the window is already gone, so the user
// does not wait for this.
constexpr guint kStorageFlushMs = 1000;

void on_last_window_closed() {
  ShellState& state = shell_state();
  state.main_view = nullptr;
  g_clear_object(&state.context);
  g_timeout_add(
      kStorageFlushMs,
      [](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

void fail(const std::string& detail) {
  std::fprintf(stderr, "velk-messenger: cannot open the main window: %s\n", detail.c_str());
}

}  // namespace

void prepare_process() { paint_on_cpu_without_gpu(); }

ShellState& shell_state() {
  static ShellState state;
  return state;
}

int run(const AppSpec& app, const CommandTable& commands, bool automation) {
  const AssetTable assets(app.files);
  if (!app.icon_path.empty()) set_default_window_icon(assets, app.icon_path);
  ShellState& state = shell_state();
  state.windows = std::make_unique<WindowRegistry>(on_last_window_closed);
  state.context = create_web_context(app.app_id);
  register_app_scheme(state.context, assets);
  if (automation) allow_automation(state.context, app);

  WebKitUserContentManager* content =
      create_bridged_content_manager(commands, [] { return shell_state().main_view; });
  auto view = open_main_window(app.main_window, state.context, content, automation);
  g_object_unref(content);
  if (!view) {
    fail(view.error().text);
    return 1;
  }
  gtk_main();
  return 0;
}

}  // namespace velk::shell
