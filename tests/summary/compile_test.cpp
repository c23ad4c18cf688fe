#include "summary/compile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "records/codec.h"
#include "services/calendar.h"
#include "services/files.h"
#include "services/text.h"
#include "summary/breakdowns.h"
#include "tests/summary/logbook_fixture.h"
#include "tests/support/logbook.h"
#include "tests/support/temp_dir.h"

namespace summary {
namespace {

namespace fs = std::filesystem;
using summary_test::ExpectSameLines;
using summary_test::FixtureLines;
using summary_test::Record;
using summary_test::SummaryLines;

class FixtureLogbook : public ::testing::Test {
 protected:
  void SetUp() override { summary_test::WriteFixtureLogbook(dir_.path()); }
  testdir::TempDir dir_;
};

TEST_F(FixtureLogbook, StandardMonthMatchesTheHandWrittenFile) {
  ASSERT_TRUE(WriteStandardSummary(3, 1991).ok());
  ExpectSameLines(SummaryLines("03-1991.SUM"), FixtureLines("03-1991.SUM.txt"));
}

TEST_F(FixtureLogbook, AnnualSummaryTakesTheYearsRidesAndGoals) {
  ASSERT_TRUE(WriteStandardSummary(kAnnual, 1991).ok());
  const std::vector<std::string> lines = SummaryLines("13-1991.SUM");
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[3], "                         --- Annual Summary for the year of 1991 ---");
  // The twelve rides of March, the last day of February and the first of April; not the
  // deleted one.
  EXPECT_EQ(lines[7], "All Rides                  14     497.00       9     382.00     19.20    19.900");
  // The sum of the twelve mileage goals (100 + 10 m) and the mean of the speed goals.
  EXPECT_EQ(lines[8], "Goals                            1980.00                                 16.042");
  EXPECT_EQ(lines.back(), "");
}

// A month without a speed goal (0: a winter month, say) sets no goal: the year's speed
// goal is the mean of the months that have one, as the goal list report shows it.
TEST_F(FixtureLogbook, TheYearsSpeedGoalLeavesOutMonthsWithoutOne) {
  Record goals(85);
  goals.Text(2, "1991");
  for (int m = 1; m <= 12; ++m) goals.Int(6 * m, 100).Real(6 * m + 2, m <= 2 || m == 12 ? 0.0f : 16.5f);
  testdir::WriteFile("GOALS.DAT", goals.bytes());
  ASSERT_TRUE(WriteStandardSummary(kAnnual, 1991).ok());
  EXPECT_EQ(SummaryLines("13-1991.SUM").at(8),
            "Goals                            1200.00                                 16.500");
  Record none(85);
  none.Text(2, "1991");
  for (int m = 1; m <= 12; ++m) none.Int(6 * m, 100).Real(6 * m + 2, 0);
  testdir::WriteFile("GOALS.DAT", none.bytes());
  ASSERT_TRUE(WriteStandardSummary(kAnnual, 1991).ok());
  EXPECT_EQ(SummaryLines("13-1991.SUM").at(8),
            "Goals                            1200.00                                  0.000");
}

TEST_F(FixtureLogbook, SelectedKindsMatchTheirItemsByRecordNumber) {
  struct Case {
    SummaryKind kind;
    int item;
    long rides;
  } cases[] = {
      {SummaryKind::kBike, 3, 3},        // Commuter, record 3 after a blank record
      {SummaryKind::kBike, 1, 1},        // the blank record itself still names its rides
      {SummaryKind::kRideType, 1, 5},    // !Intervals
      {SummaryKind::kRoute, 2, 3},       // Hill Road
      {SummaryKind::kWeather, 2, 4},     // Rain: first weather on three rides, second on one
      {SummaryKind::kWeather, 1, 6},     // Sunny: first weather on five, third on one
      {SummaryKind::kDayOfWeek, 5, 0},   // Thursday: no rides
  };
  for (const Case& c : cases) {
    SummaryRequest r;
    r.month = 3;
    r.year = 1991;
    r.kind = c.kind;
    r.item = c.item;
    auto compiled = CompileSummary(r);
    ASSERT_TRUE(compiled.ok());
    EXPECT_EQ(compiled->rides, c.rides) << KindName(c.kind) << " " << c.item;
    EXPECT_EQ(compiled->lines.empty(), c.rides == 0);
  }
}

TEST_F(FixtureLogbook, ListNamesKeepTheirRecordNumbers) {
  const std::vector<ListName> bikes = ListNames(SummaryKind::kBike);
  ASSERT_EQ(bikes.size(), 2u);
  EXPECT_EQ(bikes[0].record, 2);
  EXPECT_EQ(bikes[0].name, "Road");
  EXPECT_EQ(bikes[1].record, 3);
  EXPECT_EQ(bikes[1].name, "Commuter");
  EXPECT_EQ(ListNames(SummaryKind::kDayOfWeek).size(), 7u);  // the wind-only records 8 and 9 have no day
}

// Files copied from another system keep their own spelling: they are read under it, and a
// summary there already is replaced under its name, not written beside it.
TEST_F(FixtureLogbook, FilesUnderOtherSpellings) {
  for (const char* name : {"RIDE.DAT", "MISC.DAT", "BIKE.DAT", "ROUTE.DAT", "GOALS.DAT"})
    fs::rename(name, services::Lower(name));
  testdir::WriteFile("03-1991.sum", "an older summary\r\n");
  ASSERT_TRUE(WriteStandardSummaries({3, 4}, 1991).ok());
  ExpectSameLines(SummaryLines("03-1991.sum"), FixtureLines("03-1991.SUM.txt"));
  EXPECT_FALSE(fs::exists("03-1991.SUM"));
}

TEST_F(FixtureLogbook, AMonthWithoutRidesWritesNoFile) {
  ASSERT_TRUE(WriteStandardSummary(6, 1991).ok());
  EXPECT_FALSE(fs::exists("06-1991.SUM"));
}

TEST_F(FixtureLogbook, MissingListFilesAreEmptyLists) {
  fs::remove("BIKE.DAT");
  fs::remove("ROUTE.DAT");
  fs::remove("GOALS.DAT");
  EXPECT_TRUE(ListNames(SummaryKind::kBike).empty());
  ASSERT_TRUE(WriteStandardSummary(3, 1991).ok());
  const std::vector<std::string> lines = SummaryLines("03-1991.SUM");
  auto has = [&](const std::string& start) {
    for (const std::string& l : lines)
      if (l.rfind(start, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(has("Bike=(no #2)  "));
  EXPECT_TRUE(has("Route=(no #1)  "));
  EXPECT_TRUE(has("Goals                               0.00"));
}

// A ride without a grade (an imported one) is counted under a label that says so.
TEST_F(FixtureLogbook, ARideWithoutAGradeIsLabelledNone) {
  std::string rides = testdir::ReadFile("RIDE.DAT");
  rides[16] = ' ';  // the grade of the first ride, 03-01-1991
  testdir::WriteFile("RIDE.DAT", rides);
  ASSERT_TRUE(WriteStandardSummary(3, 1991).ok());
  const std::vector<std::string> lines = SummaryLines("03-1991.SUM");
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.rfind("Grade=(none)   ", 0) == 0; }),
            lines.end());
}

TEST_F(FixtureLogbook, DamagedFilesGiveASummaryAndNoCrash) {
  // Rides of garbage (all inside 1991 by their dates), a torn last record, lists of garbage.
  uint32_t x = 12345;
  auto garbage = [&](size_t n) {
    std::string b(n, '\0');
    for (char& c : b) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
    return b;
  };
  std::string rides;
  for (int r = 0; r < 200; ++r) {
    std::string rec = garbage(280);
    rec[0] = ' ';
    const int day = services::DateToSerial("01-01-1991") + r;
    records::EncodeInt16(reinterpret_cast<uint8_t*>(&rec[1]), static_cast<int16_t>(day));
    rides += rec;
  }
  testdir::WriteFile("RIDE.DAT", rides + garbage(117));
  testdir::WriteFile("MISC.DAT", garbage(51 * 3 + 7));
  testdir::WriteFile("~VLTRLOG.DAT", garbage(23 * 2));
  testdir::WriteFile("GOALS.DAT", garbage(40));
  ASSERT_TRUE(WriteStandardSummary(kAnnual, 1991).ok());
  const std::vector<std::string> lines = SummaryLines("13-1991.SUM");
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[7].substr(0, 29), "All Rides                 200");
  for (const std::string& l : lines)
    for (char c : l) EXPECT_GE(static_cast<unsigned char>(c), 32) << l;
}

TEST(SummaryLogbook, ANewLogbookHasNoRides) {
  testdir::TempDir dir;
  testdir::CopyInstalledData(dir.path());
  SummaryRequest r;
  r.month = 5;
  r.year = 2026;
  auto compiled = CompileSummary(r);
  ASSERT_TRUE(compiled.ok());
  EXPECT_EQ(compiled->rides, 0);
}

TEST(SummaryPeriod, MonthsYearsAndFileNames) {
  struct Case {
    int month, typedYear, year;
    const char *first, *last, *file;
  } cases[] = {
      {13, 91, 1991, "01-01-1991", "12-31-1991", "13-1991.SUM"},
      {3, 5, 2005, "03-01-2005", "03-31-2005", "03-2005.SUM"},
      {2, 85, 1985, "02-01-1985", "02-28-1985", "02-1985.SUM"},
      {2, 92, 1992, "02-01-1992", "02-29-1992", "02-1992.SUM"},
      {12, 1990, 1990, "12-01-1990", "12-31-1990", "12-1990.SUM"},
      {1, 70, 2070, nullptr, nullptr, "01-2070.SUM"},  // past the calendar: refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(services::FullYear(c.typedYear), c.year);
    SummaryRequest r;
    r.month = c.month;
    r.year = c.year;
    EXPECT_EQ(SummaryFileName(r), c.file);
    if (!c.first) {
      EXPECT_FALSE(CompileSummary(r).ok());
      continue;
    }
    const Period p = PeriodOf(c.month, c.year);
    EXPECT_EQ(p.first, services::DateToSerial(c.first));
    EXPECT_EQ(p.last, services::DateToSerial(c.last));
  }
  EXPECT_EQ(MonthSlice(9), "September");
  EXPECT_EQ(MonthSlice(5), "      May");
  EXPECT_EQ(MonthSlice(13), "   Annual");
  SummaryRequest bike;
  bike.kind = SummaryKind::kBike;
  EXPECT_EQ(SummaryFileName(bike), "TEMP.SUM");
}

const Breakdown& Row(std::string_view name) {
  for (const Breakdown& b : Breakdowns())
    if (b.name == name) return b;
  ADD_FAILURE() << "no breakdown " << name;
  return Breakdowns().front();
}

TEST(SummaryBreakdowns, ValuesAndTheirCategories) {
  auto integers = [](std::initializer_list<std::pair<int, int>> fields) {
    Record r(280);
    for (int p = 2; p < 280; p += 2) r.Int(p, 0);
    for (auto [at, v] : fields) r.Int(at, v);
    return r;
  };
  struct Case {
    const char* what;
    const char* breakdown;
    Record ride;
    std::optional<double> value;
    int category;  // 0-based; -1 for distinct values
  } cases[] = {
      {"35 miles go under the bound 40", "Miles", integers({}).Real(20, 35), 35, 3},
      {"a speed of 36 is above them all", "Avg. Speed", integers({}).Real(29, 36), 36, 7},
      {"a speed of 35 is at its bound", "Avg. Speed", integers({}).Real(29, 35), 35, 6},
      {"heart zones as a percentage", "Heart Zone %",
       integers({{55, 30}, {61, 20}, {67, 10}}), 5000.0 / 60, 8},
      {"heart zones all in the third", "Heart Zone %", integers({{65, 1}}), 0, 0},
      {"no heart-zone times: left out", "Heart Zone %", integers({}), std::nullopt, 0},
      {"power 0 was not entered", "Avg. Power", integers({}), std::nullopt, 0},
      {"power 200", "Avg. Power", integers({{127, 200}}), 200, 4},
      {"power 520", "Avg. Power", integers({{127, 520}}), 520, 17},
      {"wind 0 was not entered", "Wind Speed", integers({}), std::nullopt, 0},
      {"temperature 0 was not entered", "Temperature", integers({}), std::nullopt, 0},
      {"drafting 0 was not entered", "% Drafting", integers({}), std::nullopt, 0},
      // An imported ride has no sleep: no category. No intervals is a count of 0.
      {"sleep 0 was not entered", "Hours Sleep", integers({}), std::nullopt, 0},
      {"sleep 4", "Hours Sleep", integers({{75, 4}}), 4, 0},
      {"no intervals go under the first bound", "Intervals", integers({}), 0, 0},
      {"a length without a count is none", "Intervals", integers({{47, 120}}), 0, 0},
      {"intervals of under a minute", "Intervals", integers({{45, 1}, {47, 50}}), 0, 0},
      {"12 P is noon", "Hour Started", integers({{12, 12}}).Text(14, "P"), 12, -1},
      {"12 A is hour 0", "Hour Started", integers({{12, 12}}).Text(14, "A"), 0, -1},
      {"5 P is 17", "Hour Started", integers({{12, 5}}).Text(14, "P"), 17, -1},
      {"7 A is 7", "Hour Started", integers({{12, 7}}).Text(14, "A"), 7, -1},
      {"intervals 5 x 120 s", "Intervals", integers({{45, 5}, {47, 120}}), 10, 3},
      {"the product takes 32 bits", "Intervals", integers({{45, 300}, {47, 300}}), 1500, 15},
      {"grade by its code", "Grade", integers({}).Text(17, "B"), 'B', -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Breakdown& b = Row(c.breakdown);
    const std::string& bytes = c.ride.bytes();
    const std::optional<double> v = BreakdownValue(
        b, records::RecordView({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}));
    ASSERT_EQ(v.has_value(), c.value.has_value());
    if (!v) continue;
    EXPECT_NEAR(*v, *c.value, 1e-9);
    if (c.category >= 0) {
      EXPECT_EQ(RangeCategory(b, *v), static_cast<size_t>(c.category));
    }
  }
}

TEST(SummaryBreakdowns, TheUnprintedRows) {
  std::vector<std::string> unprinted;
  for (const Breakdown& b : Breakdowns())
    if (!b.printed) unprinted.emplace_back(b.name);
  EXPECT_EQ(unprinted, (std::vector<std::string>{"Miles", "% of Hills", "Weather2", "Weather"}));
}

TEST(SummaryPicture, NumbersInTheirFields) {
  struct Case {
    double value;
    int digits, decimals;
    const char* text;
  } cases[] = {
      {12, 4, 0, "  12"},         {299, 5, 2, "  299.00"},  {2.125, 2, 3, " 2.125"},
      {2.125, 4, 2, "   2.13"},   // half up
      {0, 2, 3, " 0.000"},        {12345, 4, 0, "%12345"},   // too wide: "%" and the whole
      {99999.996, 5, 2, "%100000.00"},                      // rounding past the field
      {-1.5, 4, 0, "  -2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PictureNumber(c.value, c.digits, c.decimals), c.text) << c.value;
}

TEST(SummaryPicture, TotalLineColumns) {
  Totals t{3, 19, 2, 0, 1.5};  // training rides without miles: zeros after them
  EXPECT_EQ(TotalLine("A label longer than twenty-four", t),
            "A label longer than twen    3      19.00       2       0.00      0.00     0.000");
  Totals noHours{1, 10, 1, 10, 0};
  EXPECT_EQ(TotalLine("Avg. Speed <= 5", noHours),
            "Avg. Speed <= 5             1      10.00       1       0.00      0.00     0.000");
}

}  // namespace
}  // namespace summary

namespace summary {
namespace {

// Record numbers are 16 bits: a ride file of 32768 records holds 32767 rides for the
// summary, as for the reports and the export, and the one left out is counted.
TEST(SummaryLimits, RidesPastTheRecordLimitAreNotCounted) {
  testdir::TempDir dir;
  summary_test::RideFields ride = summary_test::FixtureRides().front();
  const std::string one = summary_test::RideRecord(ride);
  std::string rides;
  rides.reserve(one.size() * 32768);
  for (int r = 0; r < 32768; ++r) rides += one;
  testdir::WriteFile("RIDE.DAT", rides);
  SummaryRequest r;
  r.month = 3;
  r.year = 1991;
  auto compiled = CompileSummary(r);
  ASSERT_TRUE(compiled.ok());
  EXPECT_EQ(compiled->rides, 32767);
  EXPECT_EQ(compiled->leftOut, 1);  // for recapgen to say so
}

}  // namespace
}  // namespace summary

namespace summary {
namespace {

// A ride file another program cuts short while a summary is compiled from it (its pages
// past the cut read as zeros): no summary is written that would pass for a whole one.
TEST(SummaryLimits, ARideFileCutShortMeanwhileWritesNoSummary) {
  testdir::TempDir dir;
  const std::string one = summary_test::RideRecord(summary_test::FixtureRides().front());
  std::string rides;
  for (int r = 0; r < 1000; ++r) rides += one;  // large enough to be mapped
  testdir::WriteFile("RIDE.DAT", rides);
  Progress progress;
  progress.step = [](std::string_view step) {
    if (step.starts_with("Compiling totals") && fs::file_size("RIDE.DAT") > 1000)
      fs::resize_file("RIDE.DAT", 1000);
  };
  auto written = WriteStandardSummaries({3}, 1991, progress);
  ASSERT_FALSE(written.ok());
  EXPECT_NE(written.message().find("RIDE.DAT was cut short"), std::string::npos) << written.message();
  EXPECT_FALSE(fs::exists("03-1991.SUM"));
  // Compiled again from the file as it now is: the rides left in it.
  ASSERT_TRUE(WriteStandardSummaries({3}, 1991).ok());
  EXPECT_TRUE(fs::exists("03-1991.SUM"));
}

}  // namespace
}  // namespace summary

namespace summary {
namespace {

// The ride-date index as a session writes it: entry 0, then each ride's date.
void WriteDateIndex(const std::vector<int16_t>& dates) {
  std::vector<int16_t> entries = {0};
  entries.insert(entries.end(), dates.begin(), dates.end());
  const std::vector<uint8_t> block = services::BytesFromWords(entries);
  std::string image = {'\xFD', 0, 0, 0, 0, static_cast<char>(block.size() & 0xFF),
                       static_cast<char>(block.size() >> 8)};
  image.append(block.begin(), block.end());
  testdir::WriteFile("RDATE.NDX", image);
}

std::vector<int16_t> StoredDates() {
  const std::string rides = testdir::ReadFile("RIDE.DAT");
  std::vector<int16_t> dates;
  for (size_t at = 0; at + 280 <= rides.size(); at += 280)
    dates.push_back(static_cast<int16_t>(static_cast<uint8_t>(rides[at + 1]) | static_cast<uint8_t>(rides[at + 2]) << 8));
  return dates;
}

SummaryRequest March1991() {
  SummaryRequest r;
  r.month = 3;
  r.year = 1991;
  return r;
}

// A month is read through the ride-date index only when the index can be trusted to name
// every ride of it; otherwise the whole ride file is read, and no ride is lost.
TEST_F(FixtureLogbook, AMonthIsReadThroughTheDateIndexOnlyWhenItIsInStep) {
  ASSERT_TRUE(WriteStandardSummary(3, 1991).ok());
  const std::vector<std::string> whole = SummaryLines("03-1991.SUM");
  const std::vector<int16_t> dates = StoredDates();
  const std::vector<int16_t> nowhere(dates.size(), 0);  // would find no ride at all
  std::vector<int16_t> short_ = dates;
  short_.pop_back();
  const auto old = fs::last_write_time("RIDE.DAT") - std::chrono::hours(1);
  struct Case {
    const char* what;
    std::vector<int16_t> keys;
    bool olderThanRides;
    bool trusted;  // the summary is what the index names
  } cases[] = {
      {"in step", dates, false, true},
      {"keys that name nothing, in step", nowhere, false, true},
      {"older than the ride file", nowhere, true, false},
      {"a ride short", short_, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteDateIndex(c.keys);
    if (c.olderThanRides) fs::last_write_time("RDATE.NDX", old);
    fs::remove("03-1991.SUM");
    auto compiled = CompileSummary(March1991());
    ASSERT_TRUE(compiled.ok());
    if (c.trusted && c.keys == nowhere) {
      EXPECT_EQ(compiled->rides, 0);
    } else {
      EXPECT_EQ(compiled->lines, whole);
    }
  }
  // A damaged index is passed over too.
  testdir::WriteFile("RDATE.NDX", "\xFD");
  auto compiled = CompileSummary(March1991());
  ASSERT_TRUE(compiled.ok());
  EXPECT_EQ(compiled->lines, whole);
}

}  // namespace
}  // namespace summary
