#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace velk::shell {

// Finishes an app scheme request with `bytes` as the whole answer.
void finish_with_bytes(WebKitURISchemeRequest* request, int status, const std::string& mime_type,
                       std::string bytes);

}  // namespace velk::shell
