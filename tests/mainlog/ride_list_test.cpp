#include "mainlog/ride_list.h"

#include <gtest/gtest.h>

#include "records/installed.h"
#include "services/calendar.h"
#include "tests/support/ride_file.h"

namespace mainlog {
namespace {

namespace ride = records::ride;

struct Ride {
  const char* date;
  int hour;
  char amPm;
  bool deleted = false;
};

records::FileView RideFile(const std::vector<Ride>& rides) {
  return testdir::RideFileOf(rides.size(), [&](size_t i, const records::MutableRecord& r) {
    r.SetInt(ride::kRdate, services::DateToSerial(rides[i].date));
    r.SetInt(ride::kStarthr, rides[i].hour);
    r.SetChar(ride::kAmpm, rides[i].amPm);
    for (const auto& f : {ride::kRbike, ride::kRroute, ride::kRtype, ride::kHours, ride::kMinutes, ride::kSeconds})
      r.SetInt(f, 0);
    r.SetSingle(ride::kMiles, 10);
    r.SetStatus(rides[i].deleted ? '!' : ' ');
  });
}

TEST(RideList, NewestFirstByDayAndStartAndTheDayTypedFindsItsRide) {
  const auto file = RideFile({{"03-01-2026", 7, 'A'},
                              {"03-02-2026", 1, 'P'},
                              {"03-02-2026", 12, 'P'},  // noon: before 1 PM
                              {"03-02-2026", 9, 'A'},
                              {"02-20-2026", 8, 'A', true},  // deleted: not listed
                              {"02-25-2026", 8, 'A'}});
  const auto rows = RideRows(file, {}, nullptr);
  std::vector<long> order;
  for (const RideRow& r : rows) order.push_back(r.record);
  EXPECT_EQ(order, (std::vector<long>{2, 3, 4, 1, 6}));
  struct Case {
    const char* day;
    std::optional<size_t> row;
  } cases[] = {{"03-02-2026", 0}, {"03-01-2026", 3}, {"02-28-2026", 4}, {"12-31-2026", 0}, {"01-01-2026", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(RowOfDay(rows, services::DateToSerial(c.day)), c.row) << c.day;
  EXPECT_EQ(RowOfRecord(rows, 1), 3u);
  EXPECT_EQ(RowOfRecord(rows, 99), 0u);  // not listed: the newest
  // One line of the list fits beside its leading blank.
  EXPECT_LE(RideListLine(rows[0], {123.4, ridestudy::LoadSource::kPower}).size(), 79u);
  EXPECT_NE(RideListLine(rows[0], {123.4, ridestudy::LoadSource::kPower}).find(" 123P "), std::string::npos);
}

}  // namespace
}  // namespace mainlog
