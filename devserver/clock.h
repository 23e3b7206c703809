#pragma once

#include <cstdint>
#include <string>

namespace velk::devserver {

// The current time as an ISO 8601 UTC text with milliseconds, e.g. 2026-05-01T09:30:00.000Z.
std::string now_iso();
// The same form for a moment given in milliseconds since the epoch.
std::string iso_from_millis(std::int64_t millis);
std::int64_t now_seconds();

}  // namespace velk::devserver
