#include "host/shell/web_context.h"

namespace velk::shell {

WebKitWebContext* create_web_context(const std::string& app_id) {
  gchar* data_dir = g_build_filename(g_get_user_data_dir(), app_id.c_str(), nullptr);
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), app_id.c_str(), nullptr);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  g_free(data_dir);
  g_free(cache_dir);
  return context;
}

}  // namespace velk::shell
