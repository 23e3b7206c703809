#pragma once

#include <webkit2/webkit2.h>

#include "host/shell/asset_table.h"

namespace velk::shell {

inline constexpr const char* kAppScheme = "velk";
inline constexpr const char* kAppPageUri = "velk://localhost/";

// Serves `assets` under velk://localhost/ (secure, CORS-enabled; not "local", which would stop
// module scripts). `assets` must outlive the context.
void register_app_scheme(WebKitWebContext* context, const AssetTable& assets);

// True for pages of the app's own origin.
bool is_app_page_uri(const char* uri);

}  // namespace velk::shell
