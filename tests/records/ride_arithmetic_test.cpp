// A ride's average speed and weekday, from its fields or from its record's bytes.
#include "records/ride_arithmetic.h"

#include <gtest/gtest.h>

#include <vector>

#include "records/installed.h"
#include "records/layout.h"
#include "services/calendar.h"

namespace records {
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
      {"  -  -    ", 0},  // no date, as the form shows it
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

// A ride record's computed fields, from its own bytes: the speed as the form shows it (one
// decimal), the weekday of its date, and none for a ride without time or date.
TEST(RideRecord, SpeedAndWeekdayFromItsBytes) {
  const struct {
    int hours, minutes, seconds;
    float miles;
    const char* date;
    float speed;
    int weekday;
  } cases[] = {
      {1, 0, 36, 20.2f, "06-15-2026", 20.0f, 2},
      {0, 48, 23, 14.88f, "04-15-2025", 18.5f, 3},
      {0, 0, 0, 12.0f, "01-01-2000", 0.0f, 7},
      {2, 0, 0, 31.0f, nullptr, 15.5f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.miles);
    std::vector<uint8_t> bytes(ride::kLength);
    const MutableRecord r(bytes);
    ClearRecord(ride::kLayout, r);
    r.SetInt(ride::kHours, c.hours);
    r.SetInt(ride::kMinutes, c.minutes);
    r.SetInt(ride::kSeconds, c.seconds);
    r.SetSingle(ride::kMiles, c.miles);
    if (c.date) r.SetInt(ride::kRdate, services::DateToSerial(c.date));
    ComputeRideFields(r);
    EXPECT_FLOAT_EQ(r.View().Single(ride::kAvgspeed), c.speed);
    EXPECT_EQ(r.View().Int(ride::kWeekday), c.weekday);
  }
}

}  // namespace
}  // namespace records
