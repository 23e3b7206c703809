#include "host/shell/backend/storage.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "host/shell/gtk/shell_state.h"

namespace velk::shell {
namespace {

constexpr const char* kFailure = "Не удалось очистить кэш: ";

void on_cleared(GObject* manager, GAsyncResult* result, gpointer user_data) {
  std::unique_ptr<ReplyPtr> reply(static_cast<ReplyPtr*>(user_data));
  GError* error = nullptr;
  if (webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result,
                                               &error))
    return (*reply)->resolve("null");
  (*reply)->reject(kFailure + std::string(error->message));
  g_error_free(error);
}

void clear_media_cache(std::string_view, ReplyPtr reply) {
  WebKitWebView* view = shell_state().main_view;
  if (!view) return reply->reject(std::string(kFailure) + "the main window is gone");
  auto kinds = static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_DISK_CACHE |
                                                   WEBKIT_WEBSITE_DATA_MEMORY_CACHE);
  webkit_website_data_manager_clear(webkit_web_view_get_website_data_manager(view), kinds, 0,
                                    nullptr, on_cleared, new ReplyPtr(std::move(reply)));
}

}  // namespace

void add_media_cache_clearing(CommandTable& commands) {
  commands.add("velk_clear_media_cache", clear_media_cache);
}

}  // namespace velk::shell
