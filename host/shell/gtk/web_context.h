#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace velk::shell {

// A web context whose local storage and caches live in fixed per-user folders named after the
// application ($XDG_DATA_HOME/ID, $XDG_CACHE_HOME/ID), so the page's stored state survives
// restarts.
WebKitWebContext* create_web_context(const std::string& app_id);

}  // namespace velk::shell
