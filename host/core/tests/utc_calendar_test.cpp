/*
 * Prints utc_calendar's fields through strftime, plus weekday and day of year, for the epoch, a
 * leap day, a year's last second, one second before the epoch, and a moment beyond 32-bit time.
 */
#include "host/core/utc_calendar.h"

#include <gtest/gtest.h>

#include <string>

namespace velk {
namespace {

std::string described(const std::tm& fields) {
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &fields);
  return std::string(text) + " wday " + std::to_string(fields.tm_wday) + " yday " +
         std::to_string(fields.tm_yday);
}

// The -1 case checks that negative moments fall on the previous day rather than rounding toward
// the epoch.
TEST(UtcCalendar, FillsTheFieldsAsGmtimeDoes) {
  const struct {
    std::time_t moment;
    const char* fields;
  } cases[] = {
      {0, "1970-01-01T00:00:00 wday 4 yday 0"},
      {951782400, "2000-02-29T00:00:00 wday 2 yday 59"},
      {1798761599, "2026-12-31T23:59:59 wday 4 yday 364"},
      {-1, "1969-12-31T23:59:59 wday 3 yday 364"},
      {4102444800, "2100-01-01T00:00:00 wday 5 yday 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(described(utc_calendar(c.moment)), c.fields) << c.moment;
}

}  // namespace
}  // namespace velk
