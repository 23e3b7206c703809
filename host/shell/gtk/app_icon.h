#pragma once

#include <string_view>

#include "host/shell/asset_table.h"

namespace velk::shell {

// Makes the embedded image at `path` the icon of every window; a missing or unreadable image
// leaves the system's default icon.
void set_default_window_icon(const AssetTable& assets, std::string_view path);

}  // namespace velk::shell
