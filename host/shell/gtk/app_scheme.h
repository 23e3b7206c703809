#pragma once

#include <webkit2/webkit2.h>

#include "host/shell/asset_table.h"
#include "host/shell/navigation_rules.h"

namespace velk::shell {

inline constexpr const char* kAppScheme = "velk";
inline constexpr const char* kAppPageUri = "velk://localhost/";

// Serves `assets` under velk://localhost/ (secure, CORS-enabled; not "local", which would stop
// module scripts). `assets` must outlive the context.
void register_app_scheme(WebKitWebContext* context, const AssetTable& assets);

// is_app_page_uri for a URI the webview may not have yet (null).
inline bool is_app_page_uri(const char* uri) {
  return uri && is_app_page_uri(std::string_view(uri));
}

}  // namespace velk::shell
