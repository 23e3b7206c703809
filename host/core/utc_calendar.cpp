/*
 * Builds gmtime-style fields from a time_t with <chrono> calendar types. The moment floored to its
 * day gives date and weekday, and the remainder gives the time of day.
 */
#include "host/core/utc_calendar.h"

#include <chrono>

namespace velk {

std::tm utc_calendar(std::time_t moment) {
  using namespace std::chrono;
  const sys_seconds time{seconds{moment}};
  // Flooring, not truncation, puts -1 on 1969-12-31 with 23:59:59 left over.
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  std::tm fields{};
  fields.tm_year = static_cast<int>(date.year()) - 1900;
  fields.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
  fields.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
  fields.tm_hour = static_cast<int>(clock.hours().count());
  fields.tm_min = static_cast<int>(clock.minutes().count());
  fields.tm_sec = static_cast<int>(clock.seconds().count());
  fields.tm_wday = static_cast<int>(weekday{day}.c_encoding());
  // Days since January 1 of the same year, so 2000-02-29 gives 59.
  fields.tm_yday = static_cast<int>((day - sys_days{date.year() / January / 1}).count());
  return fields;
}

}  // namespace velk
