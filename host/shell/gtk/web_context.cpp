#include "host/shell/gtk/web_context.h"

#include "host/shell/backend/storage.h"

namespace velk::shell {

WebKitWebContext* create_web_context(const std::string& app_id) {
  const std::string data_dir = user_data_folder(app_id).string();
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), app_id.c_str(), nullptr);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir, nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  g_free(cache_dir);
  return context;
}

}  // namespace velk::shell
