#pragma once

#include <webkit2/webkit2.h>

#include <vector>

#include "host/net/chosen_files.h"

namespace velk::shell {

// From now on records the local files of each drag that brings URIs to `view`, for the page to
// claim (velk_claim_dropped_files). WebKit's own handling of the drag is left as it is.
void watch_file_drops(WebKitWebView* view);

// The local files `uris` name: file:// URIs without a host part; the rest are left out.
std::vector<net::PickedPath> local_files_of_uris(const char* const* uris);

}  // namespace velk::shell
