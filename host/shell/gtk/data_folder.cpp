#include "host/shell/backend/storage.h"

#include <glib.h>

namespace velk::shell {

std::filesystem::path user_data_folder(std::string_view app_id) {
  return std::filesystem::path(g_get_user_data_dir()) / app_id;
}

}  // namespace velk::shell
