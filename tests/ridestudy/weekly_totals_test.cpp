#include "ridestudy/weekly_totals.h"

#include <gtest/gtest.h>

#include "records/installed.h"
#include "services/calendar.h"
#include "tests/support/ride_file.h"

namespace ridestudy {
namespace {

namespace ride = records::ride;

struct Ride {
  const char* date;
  double miles;
  int minutes, climbed;
  bool deleted = false;
};

records::FileView RideFile(const std::vector<Ride>& rides) {
  return testdir::RideFileOf(rides.size(), [&](size_t i, const records::MutableRecord& r) {
    r.SetInt(ride::kRdate, services::DateToSerial(rides[i].date));
    r.SetSingle(ride::kMiles, rides[i].miles);
    r.SetInt(ride::kHours, 0);
    r.SetInt(ride::kMinutes, rides[i].minutes);
    r.SetInt(ride::kSeconds, 0);
    r.SetInt(ride::kClimbed, rides[i].climbed);
    r.SetInt(ride::kAvghr, 0);
    r.SetStatus(rides[i].deleted ? '!' : ' ');
  });
}

TEST(WeeklyTotals, SundayToSaturdayNewestFirstWithEmptyWeeksShown) {
  // 12-20-2026 is a Sunday.
  const auto file = RideFile({{"12-19-2026", 10, 30, 100},
                              {"12-20-2026", 20, 60, 200},
                              {"12-26-2026", 5, 15, 0},
                              {"12-21-2026", 99, 99, 99, true},  // deleted: not counted
                              {"01-05-2027", 8, 30, 50}});
  const auto loads = LoadsOfRides(file, Thresholds(), nullptr);
  const auto weeks = WeeklyTotals(file, loads);
  ASSERT_EQ(weeks.size(), 4u);
  const char* sundays[] = {"01-03-2027", "12-27-2026", "12-20-2026", "12-13-2026"};
  const int rides[] = {1, 0, 2, 1};
  const double miles[] = {8, 0, 25, 10};
  const long seconds[] = {1800, 0, 4500, 1800};
  for (size_t w = 0; w < 4; ++w) {
    EXPECT_EQ(weeks[w].sunday, services::DateToSerial(sundays[w])) << w;
    EXPECT_EQ(weeks[w].rides, rides[w]) << w;
    EXPECT_NEAR(weeks[w].miles, miles[w], 1e-4) << w;
    EXPECT_EQ(weeks[w].seconds, seconds[w]) << w;
  }
  EXPECT_EQ(weeks[2].climbedFeet, 200);
  // An hour and a quarter at the effort a ride without one counts as.
  EXPECT_NEAR(weeks[2].load, 1.25 * 100 * 25 / 49, 1e-6);
  const auto lines = WeeklyTotalsLines(weeks, "A. Rider");
  EXPECT_EQ(lines.front(), "Weekly Totals of A. Rider");
  EXPECT_NE(lines[lines.size() - 2].find("    4 "), std::string::npos) << lines[lines.size() - 2];
  EXPECT_TRUE(WeeklyTotals(RideFile({}), {}).empty());
}

}  // namespace
}  // namespace ridestudy
