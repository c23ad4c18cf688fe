// Compiling from the record files: the newest rides on a route, the goals of a year, and
// which months need their summary compiled first.
#include <gtest/gtest.h>

#include <thread>

#include <chrono>
#include <filesystem>

#include "graphdata/compile.h"
#include "graphdata/summary_file.h"
#include "services/calendar.h"
#include "tests/graphdata/logbook_files.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace graphdata;
using graphtest::Ride;

int Serial(const char* date) { return services::DateToSerial(date); }

TEST(RouteRides, FourRidesLeaveTheFirstSlotsEmptyWithValueOne) {
  testdir::TempDir dir;
  testdir::WriteFile("RIDE.DAT", Ride(Serial("04-01-1991"), 3, 15, 180) +
                                     Ride(Serial("04-03-1991"), 1, 16, 0) +
                                     Ride(Serial("04-06-1991"), 3, 17, 210) +
                                     Ride(Serial("04-09-1991"), 3, 18, 195, /*deleted=*/true) +
                                     Ride(Serial("04-12-1991"), 3, 19, 220) +
                                     Ride(Serial("04-15-1991"), 3, 20, 240));
  struct Case {
    int graph;
    std::vector<std::string> labels;
    std::vector<float> values;
  } cases[] = {
      {15, {"", "", "04-01", "04-06", "04-12", "04-15"}, {1, 1, 15, 17, 19, 20}},
      {16, {"", "", "04-01", "04-06", "04-12", "04-15"}, {1, 1, 180, 210, 220, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.graph);
    ItemTable table;
    CompileRouteRides(table, c.graph, 3);
    ASSERT_EQ(table.items.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(table.items[i].label, c.labels[i]);
      EXPECT_FLOAT_EQ(table.items[i].a, c.values[i]);
    }
  }
  ItemTable none;
  CompileRouteRides(none, 15, 9);  // a route without rides: nothing to chart, not six 1s
  EXPECT_TRUE(none.items.empty());
}

TEST(RouteRides, SixOrMoreRidesTakeTheNewestSix) {
  testdir::TempDir dir;
  std::string rides;
  for (int d = 1; d <= 9; ++d) {
    char date[16];
    std::snprintf(date, sizeof date, "05-%02d-1991", d);
    rides += Ride(Serial(date), 2, static_cast<float>(10 + d));
  }
  testdir::WriteFile("RIDE.DAT", rides);
  ItemTable table;
  CompileRouteRides(table, 15, 2);
  ASSERT_EQ(table.items.size(), 6u);
  EXPECT_EQ(table.items[0].label, "05-04");
  EXPECT_EQ(table.items[5].label, "05-09");  // the newest in slot 6
  EXPECT_FLOAT_EQ(table.items[5].a, 19);
}

// Rides imported from a device's archive are appended after the rides typed since: the
// newest rides are the newest by date, not the last in the file.
TEST(RouteRides, TheNewestByDateWhereverTheyStandInTheFile) {
  testdir::TempDir dir;
  testdir::WriteFile("RIDE.DAT", Ride(Serial("05-10-2026"), 4, 20) + Ride(Serial("05-20-2026"), 4, 21) +
                                     Ride(Serial("05-01-2013"), 4, 15) +  // imported later
                                     Ride(Serial("05-15-2026"), 4, 22) + Ride(Serial("05-15-2026"), 4, 23));
  ItemTable table;
  CompileRouteRides(table, 15, 4);
  ASSERT_EQ(table.items.size(), 6u);
  std::vector<std::string> labels;
  std::vector<float> values;
  for (const Item& item : table.items) {
    labels.push_back(item.label);
    values.push_back(item.a);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"", "05-01", "05-10", "05-15", "05-15", "05-20"}));
  EXPECT_EQ(values, (std::vector<float>{1, 15, 20, 22, 23, 21}));
}

TEST(Goals, TheFirstLiveRecordOfTheYear) {
  testdir::TempDir dir;
  std::array<int, 12> miles{}, old{};
  std::array<float, 12> speeds{}, slow{};
  for (int m = 0; m < 12; ++m) {
    miles[static_cast<size_t>(m)] = 100 + m;
    speeds[static_cast<size_t>(m)] = 15 + m / 4.0f;
    old[static_cast<size_t>(m)] = 1;
    slow[static_cast<size_t>(m)] = 1;
  }
  testdir::WriteFile("GOALS.DAT", graphtest::Goals(1991, old, slow, /*deleted=*/true) +
                                      graphtest::Goals(1990, old, slow) +
                                      graphtest::Goals(1991, miles, speeds) +
                                      graphtest::Goals(1991, old, slow));
  ItemTable mileage, speed, none;
  CompileGoals(mileage, 1, 1991);
  CompileGoals(speed, 3, 1991);
  CompileGoals(none, 1, 1992);
  ASSERT_EQ(mileage.items.size(), 12u);
  ASSERT_EQ(speed.items.size(), 12u);
  EXPECT_EQ(mileage.items[0].label, "Jan");
  EXPECT_FLOAT_EQ(mileage.items[11].a, 111);
  EXPECT_FLOAT_EQ(speed.items[4].a, 16);
  EXPECT_EQ(mileage.items[3].count, 1);
  EXPECT_TRUE(none.items.empty());
}

// The smallest whole summary file: its closing dash line and blank line.
const std::string kWhole = exchange::DashLine() + "\r\n\r\n";

TEST(MissingMonths, MissingCutShortOrOlderThanTheRideFile) {
  testdir::TempDir dir;
  namespace fs = std::filesystem;
  EXPECT_TRUE(MonthsToCompile(1, 12, 1990).empty());  // no ride file: no rides to compile
  testdir::WriteFile("RIDE.DAT", Ride(Serial("01-05-1990"), 1, 16));
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time("RIDE.DAT", now - std::chrono::hours(1));
  testdir::WriteFile(exchange::SummaryFileName(1, 1990), kWhole);
  fs::last_write_time(exchange::SummaryFileName(1, 1990), now - std::chrono::hours(2));  // older
  testdir::WriteFile(exchange::SummaryFileName(2, 1990), kWhole);                        // newer
  testdir::WriteFile("03-1990.sum", kWhole);  // case does not matter
  // Newer but cut short, or empty (a full disk): as good as missing.
  testdir::WriteFile(exchange::SummaryFileName(5, 1990), kWhole.substr(0, kWhole.size() - 2));
  testdir::WriteFile(exchange::SummaryFileName(6, 1990), "");
  EXPECT_EQ(MonthsToCompile(1, 6, 1990), (std::vector<int>{1, 4, 5, 6}));
  EXPECT_EQ(MonthsToCompile(2, 3, 1990), (std::vector<int>{}));
}

// The file system keeps a file's times to the tick of its clock: a step taken a little
// later shows a later time.
void Later() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

// A summary also holds the goals and the names of bikes, ride types, routes and the like:
// one older than any of those files would chart the old goal or the old name.
TEST(MissingMonths, OlderThanAnyFileTheSummaryIsMadeOf) {
  for (const char* source : {"GOALS.DAT", "MISC.DAT", "BIKE.DAT", "ROUTE.DAT", "~VLTRLOG.DAT"}) {
    SCOPED_TRACE(source);
    testdir::TempDir dir;
    testdir::WriteFile("RIDE.DAT", Ride(Serial("01-05-1990"), 1, 16));
    Later();
    testdir::WriteFile(exchange::SummaryFileName(1, 1990), kWhole);
    EXPECT_EQ(MonthsToCompile(1, 1, 1990), (std::vector<int>{}));
    Later();
    testdir::WriteFile(source, std::string(23, ' '));  // changed after the summary
    EXPECT_EQ(MonthsToCompile(1, 1, 1990), (std::vector<int>{1}));
  }
}

// An older ride file restored with its times (cp -p) carries a modification time from before
// the summary, but the restore itself is later: the summary of the newer file is stale.
TEST(MissingMonths, StaleAfterAnOlderRideFileIsRestoredWithItsTimes) {
  namespace fs = std::filesystem;
  testdir::TempDir dir;
  testdir::WriteFile("RIDE.DAT", Ride(Serial("01-05-1990"), 1, 16) + Ride(Serial("01-06-1990"), 1, 16));
  Later();
  testdir::WriteFile(exchange::SummaryFileName(1, 1990), kWhole);
  ASSERT_EQ(MonthsToCompile(1, 1, 1990), (std::vector<int>{}));
  Later();
  testdir::WriteFile("RIDE.DAT", Ride(Serial("01-05-1990"), 1, 16));
  fs::last_write_time("RIDE.DAT", fs::file_time_type::clock::now() - std::chrono::hours(24));
  EXPECT_EQ(MonthsToCompile(1, 1, 1990), (std::vector<int>{1}));
}

}  // namespace
