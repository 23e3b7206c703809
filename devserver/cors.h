#pragma once

#include <string>
#include <utility>
#include <vector>

#include "devserver/options.h"

namespace velk::devserver {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Headers that let a page of an allowed origin read the answer; none for other origins.
HeaderList cors_headers(const Options& options, const std::string& origin);
// The answer headers of a preflight request from an allowed origin.
HeaderList preflight_headers(const Options& options, const std::string& origin);

}  // namespace velk::devserver
