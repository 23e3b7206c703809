#include "host/shell/gtk/app_icon.h"

#include <gtk/gtk.h>

namespace velk::shell {

void set_default_window_icon(const AssetTable& assets, std::string_view path) {
  auto image = assets.serve(path);
  if (!image || !image->mime_type.starts_with("image/")) return;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  bool loaded =
      gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(image->bytes.data()),
                              image->bytes.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr);
  if (GdkPixbuf* icon = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr)
    gtk_window_set_default_icon(icon);
  if (!loaded) gdk_pixbuf_loader_close(loader, nullptr);
  g_object_unref(loader);
}

}  // namespace velk::shell
