/*
 * Checks the calendar functions in two ways: tables of chosen texts pin down accepted spellings,
 * range limits and refusals, and loops over whole ranges of days compare results with the C
 * library. Serials count days with 01-01-1980 as 1, so 12-31-1979 is 0 and earlier days are
 * negative. The loops build their days with Utc and spell them with Text, in both date forms.
 */
#include "services/calendar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace services {
namespace {

struct SerialCase {
  const char* text;
  int serial;
};

// Separators may be missing or doubled and trailing spaces are ignored, but a year needs two or
// four digits. 03/01/84 is 1461 days for 1980 to 1983, plus 31 and 29, plus 1, which makes 1522.
TEST(DateToSerial, TextsAndTheirSerials) {
  const SerialCase cases[] = {
      {"01/01/80", 1},          {"01-01-1980", 1},     {"12/31/79", 0},
      {"03/01/84", 1522},       {"02/29/84", 1521},    {"010180", 1},
      {"01.01.80", 1},          {"01/.01/.80", 1},     {"01-01-2000", 7306},
      {"01-01-1900", -29219},   {"11-17-2065", 31368}, {"01/01/80   ", 1},
      {"13/01/90", kNotADate},  {"", kNotADate},       {"   ", kNotADate},
      {"00/15/90", kNotADate},  {"01/32/90", kNotADate}, {"01/01", kNotADate},
      {"01/01/", kNotADate},    {"01/01/8", kNotADate},  {"01/1", kNotADate},
      {"01-01-1899", kNotADate}, {"01-01-198", kNotADate}, {"01-01-19801", kNotADate},
      {"0a/01/80", kNotADate},  {"01-01-80xy", kNotADate},
      // The last day that still fits in 16 bits, and one far past it.
      {"09-16-2069", 32767},    {"09-17-2069", kNotADate}, {"12-31-2070", kNotADate},
  };
  for (const auto& c : cases) EXPECT_EQ(DateToSerial(c.text), c.serial) << '"' << c.text << '"';
}

// The range is narrower than that of DateToSerial: 31368 is the last serial with a text, though
// dates up to 32767 are read. Serials outside it give ten percent signs.
TEST(SerialToDate, SerialsAndTheirTexts) {
  const struct {
    int serial;
    const char* text;
  } cases[] = {
      {1, "01-01-1980"},     {0, "12-31-1979"},      {7306, "01-01-2000"},
      {1521, "02-29-1984"},  {1522, "03-01-1984"},   {-29219, "01-01-1900"},
      {31368, "11-17-2065"}, {31369, "%%%%%%%%%%"},  {-29220, "%%%%%%%%%%"},
      {32767, "%%%%%%%%%%"}, {-32768, "%%%%%%%%%%"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SerialToDate(static_cast<DaySerial>(c.serial)), c.text) << c.serial;
}

std::string Text(const std::tm& t, bool fourDigits) {
  char buf[32];
  if (fourDigits)
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  else
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", t.tm_mon + 1, t.tm_mday, t.tm_year % 100);
  return buf;
}

// timegm reads the fields as UTC, where each day has 86400 seconds, so the loops can step from
// midnight to midnight without a daylight saving shift.
std::time_t Utc(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  return timegm(&t);
}

// Every day of the range, against the C library's calendar: the round trip, and the serial
// against the real count of days from 01-01-1980. 1900 counts as a leap year (every fourth
// year is one), so January and February 1900 lie one day earlier than the real calendar.
TEST(Calendar, AgreesWithTheSystemCalendarFrom1900To2065) {
  const std::time_t first = Utc(1900, 1, 1), last = Utc(2065, 11, 17);
  const std::time_t epoch1980 = Utc(1980, 1, 1), march1900 = Utc(1900, 3, 1);
  for (std::time_t t = first; t <= last; t += 86400) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    const std::string text = Text(tm, true);
    const DaySerial s = DateToSerial(text);
    ASSERT_NE(s, kNotADate) << text;
    ASSERT_EQ(SerialToDate(s), text);
    // 01-01-1900 lies 29219 days before the epoch, so real is -29218 and the expected serial is
    // -29219.
    const long real = static_cast<long>((t - epoch1980) / 86400) + 1;
    ASSERT_EQ(s, t >= march1900 ? real : real - 1) << text;
    // Two-digit years are tried only up to 1999, because these functions read them as 19yy, unlike
    // FullYear.
    if (tm.tm_year < 100) {
      ASSERT_EQ(DateToSerial(Text(tm, false)), s) << text;
    }
  }
}

TEST(DayOfWeek, EveryDayFrom1980To2065) {
  const std::time_t first = Utc(1980, 1, 1), last = Utc(2065, 12, 31);
  for (std::time_t t = first; t <= last; t += 86400) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    // tm_wday starts at 0 for Sunday, so Sunday is 1 here and 0 stays free for texts that are not
    // days.
    ASSERT_EQ(DayOfWeek(Text(tm, true)), tm.tm_wday + 1) << Text(tm, true);
    if (tm.tm_year < 100) {
      ASSERT_EQ(DayOfWeek(Text(tm, false)), tm.tm_wday + 1);
    }
  }
}

// Days before 1980 give 0 even though they have serials, and the day is checked against its month:
// 02-29 passes in 2000 but not in 1990.
TEST(DayOfWeek, TextsThatAreNotDays) {
  const struct {
    const char* text;
    int day;
  } cases[] = {
      {"01-01-1980", 3}, {"010180", 3},     {"01/01/80", 3},     {"02-29-2000", 3},
      {"12-31-2099", 5}, {"02-30-1990", 0}, {"02-29-1990", 0},   {"01-01", 0},
      {"0101", 0},       {"", 0},           {"12-31-1979", 0},   {"12/31/79", 0},
      {"13-01-1990", 0}, {"00-10-1990", 0}, {"01-00-1990", 0},   {"01-01-19x0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DayOfWeek(c.text), c.day) << '"' << c.text << '"';
}

// The turn lies between 70, which becomes 2070, and 71, which becomes 1971; numbers outside 0 to
// 99 come back unchanged.
TEST(FullYear, TwoDigitYearsAroundTheTurnAndFullYearsAsTyped) {
  const struct {
    int typed, year;
  } cases[] = {{0, 2000}, {5, 2005}, {70, 2070}, {71, 1971}, {99, 1999},
               {100, 100}, {1990, 1990}, {2026, 2026}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(FullYear(c.typed), c.year) << c.typed;
}

TEST(TodayText, FixedDateForTests) {
  setenv("VLTR_TODAY", "07-04-1999", 1);
  EXPECT_EQ(TodayText(), "07-04-1999");
  setenv("VLTR_TODAY", "not a date", 1);
  EXPECT_GT(DateToSerial(TodayText()), 0);  // falls back to the clock
  // The variable belongs to the whole process, so it is cleared for the tests that run afterwards.
  unsetenv("VLTR_TODAY");
}

}  // namespace
}  // namespace services
