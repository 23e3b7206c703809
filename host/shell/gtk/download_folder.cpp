#include "host/shell/backend/storage.h"

#include <gio/gio.h>

#include <cerrno>

#include "host/shell/gtk/default_handler.h"

namespace velk::shell {
namespace {

constexpr const char* kFailure = "Не удалось открыть папку: ";

void open_download_folder(std::string_view, ReplyPtr reply) {
  std::filesystem::path folder = download_folder();
  if (g_mkdir_with_parents(folder.c_str(), 0755) != 0)
    return reply->reject(kFailure + std::string(g_strerror(errno)));
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, &error);
  if (!uri) {
    reply->reject(kFailure + std::string(error->message));
    return g_error_free(error);
  }
  launch_default_handler(uri, std::move(reply), kFailure);
  g_free(uri);
}

}  // namespace

std::filesystem::path download_folder() {
  if (const gchar* xdg = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return xdg;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

void add_download_folder_opener(CommandTable& commands) {
  commands.add("velk_open_download_folder", open_download_folder);
}

}  // namespace velk::shell
