#pragma once

#include <ctime>

namespace velk {

// The UTC calendar fields of a moment, as gmtime would fill them (thread-safe, on every platform).
std::tm utc_calendar(std::time_t moment);

}  // namespace velk
