// The ride form's average speed and weekday and the goals form's totals, as computed.
#include <gtest/gtest.h>

#include "mainlog/computed_fields.h"

namespace mainlog {
namespace {

TEST(RideWeekday, FromTheFullYearOfTheDate) {
  struct Case {
    const char* date;
    int weekday;
  };
  const Case cases[] = {
      {"03-15-1990", 5},  // Thursday
      {"01-01-1980", 3},  // the first serial day, a Tuesday
      {"12-31-1979", 2},  // before it: Monday
      {"01-01-2000", 7},  // Saturday: not 0 as a two-digit year gave
      {"02-29-2024", 5},  // Thursday
      {"12-22-2026", 3},  // Tuesday
      {"06-15-2026", 2},  // Monday
      {"  -  -19  ", 0},  // no date
      {"02-30-2026", 0},  // no such day
  };
  for (const Case& c : cases) EXPECT_EQ(RideWeekday(c.date), c.weekday) << c.date;
}

TEST(RideWeekday, DayNamesAreTenCharactersAndWeekdayZeroHasNone) {
  EXPECT_EQ(DayNameText(1), "-Sunday   ");
  EXPECT_EQ(DayNameText(4), "-Wednesday");
  EXPECT_EQ(DayNameText(5), "-Thursday ");
  EXPECT_EQ(DayNameText(7), "-Saturday ");
  EXPECT_EQ(DayNameText(0), std::string(10, ' '));
}

TEST(AverageSpeed, MilesOverTheRideTime) {
  EXPECT_DOUBLE_EQ(AverageSpeed(2, 30, 0, 40), 16);
  EXPECT_DOUBLE_EQ(AverageSpeed(0, 0, 0, 40), 0);
  EXPECT_DOUBLE_EQ(AverageSpeed(0, 45, 0, 12), 16);
  EXPECT_NEAR(AverageSpeed(1, 0, 36, 20.2), 20.0, 1e-9);  // 1.01 h
}

}  // namespace
}  // namespace mainlog
