#pragma once

#include <string_view>

#include "host/core/result.h"

namespace velk::update {

// Checks an RFC 3339 date-time ("2026-12-01T10:00:00Z", "2026-12-01T13:00:00.5+03:00").
// The error names the component that does not parse.
Result<void> check_rfc3339(std::string_view text);

}  // namespace velk::update
