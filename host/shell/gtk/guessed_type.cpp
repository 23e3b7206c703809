#include "host/shell/gtk/guessed_type.h"

#include <gio/gio.h>

namespace velk::shell {

std::string mime_type_of_name(const char* path) {
  g_autofree char* content_type = g_content_type_guess(path, nullptr, 0, nullptr);
  g_autofree char* mime_type = content_type ? g_content_type_get_mime_type(content_type) : nullptr;
  return mime_type ? mime_type : "";
}

}  // namespace velk::shell
