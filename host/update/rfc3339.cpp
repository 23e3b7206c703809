/*
 * Checks that text is an RFC 3339 date-time without building a value from it. Reader consumes the
 * text from left to right, checking each fixed-width number against its range and each separator
 * against a small set of accepted characters. check_rfc3339 reads the date, the time, an optional
 * fraction and the offset in that order, and returns the error of the first component that fails.
 * The day's upper limit comes from the year and month already read.
 */
#include "host/update/rfc3339.h"

#include <string>

namespace velk::update {
namespace {

// Reads fixed-width decimal fields and literal separators from left to right.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Takes exactly `digits` characters. The prefix is consumed before the range test, so "13" for
  // the month reads as 13 and then fails the 1..12 test with "out of range". Too few characters,
  // or a non-digit, gives a "could not be parsed" error instead.
  Result<int> number(int digits, const char* component, int min, int max) {
    if (text_.size() < static_cast<std::size_t>(digits)) return invalid(component);
    int value = 0;
    for (int i = 0; i < digits; ++i) {
      char c = text_[i];
      if (c < '0' || c > '9') return invalid(component);
      value = value * 10 + (c - '0');
    }
    text_.remove_prefix(digits);
    if (value < min || value > max)
      return Error{std::string("the '") + component + "' component is out of range"};
    return value;
  }

  // Consumes one character only when it is one of `choices`, so "Tt " accepts T, t or a space. At
  // end of text it returns false and consumes nothing.
  bool literal(std::string_view choices) {
    if (text_.empty() || choices.find(text_[0]) == std::string_view::npos) return false;
    text_.remove_prefix(1);
    return true;
  }

  // Returns '\0' at end of text, so callers can range-test the result without checking for
  // emptiness first.
  char peek() const { return text_.empty() ? '\0' : text_[0]; }
  void skip_digits() {
    while (!text_.empty() && text_[0] >= '0' && text_[0] <= '9') text_.remove_prefix(1);
  }
  bool at_end() const { return text_.empty(); }

 private:
  static Error invalid(const char* component) {
    return Error{std::string("the '") + component + "' component could not be parsed"};
  }
  std::string_view text_;
};

// Expects month in 1..12, which the caller has already range-checked. Leap rule: 2024 and 2000 are
// leap years, 1900 is not.
int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

Error separator(const char* what) { return Error{std::string("expected ") + what}; }

}  // namespace

Result<void> check_rfc3339(std::string_view text) {
  Reader in(text);
  auto year = in.number(4, "year", 0, 9999);
  if (!year) return year.error();
  if (!in.literal("-")) return separator("'-' after the year");
  auto month = in.number(2, "month", 1, 12);
  if (!month) return month.error();
  if (!in.literal("-")) return separator("'-' after the month");
  // The maximum depends on year and month: 2024-02-29 passes, 2025-02-29 fails as out of range.
  auto day = in.number(2, "day", 1, days_in_month(*year, *month));
  if (!day) return day.error();
  if (!in.literal("Tt ")) return separator("'T' between the date and the time");
  if (auto hour = in.number(2, "hour", 0, 23); !hour) return hour.error();
  if (!in.literal(":")) return separator("':' after the hour");
  if (auto minute = in.number(2, "minute", 0, 59); !minute) return minute.error();
  if (!in.literal(":")) return separator("':' after the minute");
  // 60 is allowed so a leap second is accepted.
  if (auto second = in.number(2, "second", 0, 60); !second) return second.error();
  // The fraction is optional, but once a '.' is read at least one digit must follow. After that
  // any number of digits is taken.
  if (in.literal(".")) {
    if (in.peek() < '0' || in.peek() > '9')
      return Error{"the 'subsecond' component could not be parsed"};
    in.skip_digits();
  }
  // Without Z or z the offset must be numeric: a sign, a two-digit hour, ':' and two-digit
  // minutes.
  if (!in.literal("Zz")) {
    if (!in.literal("+-")) return Error{"the 'offset hour' component could not be parsed"};
    if (auto hour = in.number(2, "offset hour", 0, 23); !hour) return hour.error();
    if (!in.literal(":")) return separator("':' in the offset");
    if (auto minute = in.number(2, "offset minute", 0, 59); !minute) return minute.error();
  }
  // Rejects anything left over, such as a character after the Z.
  if (!in.at_end()) return Error{"unexpected trailing characters"};
  return {};
}

}  // namespace velk::update
