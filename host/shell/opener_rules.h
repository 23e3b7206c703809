#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/result.h"

namespace velk::shell {

// The URL's scheme in lower case, or nothing when it has none.
std::optional<std::string> url_scheme(std::string_view url);

// The URL opener opens only http, https, mailto and tel URLs with the system's handler.
// Returns the URL unchanged when it may be opened, or the refusal text.
Result<std::string> check_openable_url(std::string_view url);

}  // namespace velk::shell
