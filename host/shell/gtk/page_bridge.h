#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "host/bridge/command_table.h"

namespace velk::shell {

// A content manager for the app page: the bridge script (top frame of velk:// pages only), the
// link-click script, and the message handler that dispatches to `commands`. A call is answered
// only when it carries this process's secret and `page_view()` shows the app's own page;
// `commands` must outlive the manager.
WebKitUserContentManager* create_bridged_content_manager(const CommandTable& commands,
                                                         std::function<WebKitWebView*()> page_view);

}  // namespace velk::shell
