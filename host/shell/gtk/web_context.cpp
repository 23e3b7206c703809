#include "host/shell/gtk/web_context.h"

#include "host/shell/backend/storage.h"

namespace velk::shell {

namespace {

// The web process measures its own memory every poll interval (30 s by default) by reading
// /proc/self/smaps on its main thread, which takes tens of milliseconds: a frame that meets it (a
// scroll, an animation) stalls for as long. Measured every five minutes instead, that stall comes
// ten times less often. The measurement kills nothing either way; it only has the process release
// caches once it holds a third of its limit (by default the machine's memory, at most 3 GB), and
// pressure on the whole machine still reaches it from the window's process as it comes.
constexpr double kMemoryPollSeconds = 300;

}  // namespace

WebKitWebContext* create_web_context(const std::string& app_id) {
  const std::string data_dir = user_data_folder(app_id).string();
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), app_id.c_str(), nullptr);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir, nullptr);
  WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_poll_interval(memory, kMemoryPollSeconds);
  auto* context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                      "memory-pressure-settings", memory, nullptr));
  webkit_memory_pressure_settings_free(memory);
  g_object_unref(data);
  g_free(cache_dir);
  return context;
}

}  // namespace velk::shell
