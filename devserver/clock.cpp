/*
 * Formats moments as ISO 8601 UTC text with milliseconds, letting utc_calendar split the epoch
 * seconds into date fields. It also gives the current time from the system clock, either in that
 * text form or as whole epoch seconds.
 */
#include "devserver/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "host/core/utc_calendar.h"

namespace velk::devserver {

std::string iso_from_millis(std::int64_t millis) {
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  const std::tm utc = utc_calendar(seconds);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis % 1000));
  return text;
}

std::string now_iso() {
  using namespace std::chrono;
  return iso_from_millis(
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

std::int64_t now_seconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace velk::devserver
