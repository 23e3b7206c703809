#pragma once

#include <filesystem>
#include <string_view>

namespace velk::shell {

// The user's data folder of the application: $XDG_DATA_HOME/ID. It may not exist yet.
std::filesystem::path user_data_folder(std::string_view app_id);

}  // namespace velk::shell
