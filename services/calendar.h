#pragma once
// Dates: the day serial number and the texts MM-DD-YYYY and MM/DD/YY.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace services {

// Days with 01-01-1980 = 1 (12-31-1979 = 0, earlier days negative).
using DaySerial = int16_t;

// "Not a date": the serial of a text that is no date, for the whole suite.
constexpr DaySerial kNotADate = -32768;
constexpr DaySerial kFirstSerial = -29219;  // 01-01-1900
constexpr DaySerial kLastSerial = 31368;    // 11-17-2065

// Days before the first of each month in a common year.
constexpr std::array<int, 13> MonthStart = {0,   31,  59,  90,  120, 151, 181,
                                            212, 243, 273, 304, 334, 365};

// The serial of a date text, or kNotADate. Digits are read in pairs (month, day, year, and
// a fourth pair for a four-digit year); one "/" or "-" and then one "." may come before
// each digit. Every fourth year is a leap year (right for 1901 to 2099). Trailing blanks
// are ignored. Not a date: no month or day, month 0 or above 12, day above 31, a year
// missing or with one digit, a four-digit year below 1900, a character that is not a digit
// where one is expected, or a day too late for 16 bits.
DaySerial DateToSerial(std::string_view text);

// MM-DD-YYYY; ten percent signs outside 01-01-1900 to 11-17-2065.
std::string SerialToDate(int serial);
// The same day as numbers (year with its century); false outside that range. For writers
// that format many dates themselves.
struct CalendarDay {
  int year = 0, month = 0, day = 0;
};
bool SerialToDay(int serial, CalendarDay& out);

// The suite's one two-digit-year rule for a year the rider types: 0 to 70 is 20yy, 71 to 99
// 19yy, any other year stays as typed. (The serial's own texts MM/DD/YY and DayOfWeek's
// two-digit years are stored texts of 1900 to 1999, not typed ones.)
int FullYear(int typed);

// The one date check of a typed date: month, day and year parted by "-" or "/", blanks
// anywhere, one-digit months and days, a one- or two-digit year by FullYear. A real day
// from 01-01-1900 to 11-17-2065 is written back into text as MM-DD-YYYY (DD-MM-YYYY when
// dayFirst, the order it was typed in) and its serial returned; anything else is kNotADate
// and text stays as it was.
DaySerial CheckDate(std::string& text, bool dayFirst = false);

// 1 (Sunday) to 7 (Saturday); 0 for a text shorter than 6 characters or a date that is not
// a real day from 01-01-1980 to 12-31-2099. A four-digit year beginning with anything but
// 19 is read as 20yy.
int DayOfWeek(std::string_view text);

// Today as MM-DD-YYYY: VLTR_TODAY when it is set to a valid date and a key script runs the
// program (VLTR_KEYS), else the system clock.
std::string TodayText();

}  // namespace services
