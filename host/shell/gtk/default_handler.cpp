#include "host/shell/gtk/default_handler.h"

#include <gio/gio.h>

#include <memory>

namespace velk::shell {
namespace {

struct Launch {
  ReplyPtr reply;
  std::string failure_prefix;
};

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &error))
    return launch->reply->resolve("null");
  launch->reply->reject(launch->failure_prefix + error->message);
  g_error_free(error);
}

}  // namespace

void launch_default_handler(const char* uri, ReplyPtr reply, std::string failure_prefix) {
  g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, on_launched,
                                          new Launch{std::move(reply), std::move(failure_prefix)});
}

}  // namespace velk::shell
