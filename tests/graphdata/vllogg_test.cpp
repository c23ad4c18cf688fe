// vllogg as a program: the chart data file for graphs 1, 13 and 15 byte for byte against
// files written from the rules, the period box, the lists, the months compiled for a chart,
// and every way back to vltrlog.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "services/calendar.h"
#include "tests/graphdata/logbook_files.h"
#include "tests/graphdata/run_vllogg.h"

namespace {

using graphtest::Goals;
using graphtest::GoalLine;
using graphtest::Lines;
using graphtest::Logbook;
using graphtest::Ride;
using graphtest::Route;
using graphtest::SummaryText;
using graphtest::TotalLine;

constexpr std::array<int, 12> kMileGoals = {100, 120, 150, 200, 250, 300,
                                            320, 300, 250, 200, 150, 100};
constexpr std::array<float, 12> kSpeedGoals = {15, 15, 15.5f, 16, 16, 16.5f,
                                               17, 17, 16.5f, 16, 15.5f, 15};

int Serial(const char* date) { return services::DateToSerial(date); }

// The lines of a CR LF text.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

// Two summaries of 1990 (January and February), no March, and no ride file, so nothing is
// compiled for the chart.
void WriteTwoSummaries(const Logbook& book) {
  book.Write("01-1990.SUM", SummaryText({TotalLine("All Rides", 12, 345.6, 18.25),
                                          GoalLine(300, 17.5),
                                          TotalLine("Bike=Road Racer", 9, 300, 18.5),
                                          TotalLine("Bike=Mountain", 3, 45.6, 14)}));
  book.Write("02-1990.SUM", SummaryText({TotalLine("All Rides", 8, 210.25, 17),
                                          GoalLine(250, 17),
                                          TotalLine("Bike=Road Racer", 8, 210.25, 17)}));
}

TEST(VlloggChart, MileageGoalsForAYear) {
  Logbook book;
  std::array<int, 12> other{};
  other.fill(999);
  book.Write("GOALS.DAT", Goals(1989, other, kSpeedGoals) + Goals(1990, other, kSpeedGoals, true) +
                              Goals(1990, kMileGoals, kSpeedGoals) + Goals(1990, other, kSpeedGoals));
  EXPECT_EQ(book.Run("1", "\"1990\" Enter Enter"), 0);
  EXPECT_TRUE(book.ChartStarted());
  EXPECT_EQ(book.File("VLGRPH.DAT"),
            Lines({"1", "Miles", "12", "1", "370", "90", "70",
                   " 100 ", " 120 ", " 150 ", " 200 ", " 250 ", " 300 ",
                   " 320 ", " 300 ", " 250 ", " 200 ", " 150 ", " 100 ",
                   "Month",
                   "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
                   "Mileage Goals", ".", "Mileage Goals for_the year 1990", " "}));
  EXPECT_FALSE(book.Has("VLGRPH.$$$"));
}

TEST(VlloggChart, MilesAgainstTheGoalOverThreeMonths) {
  Logbook book;
  WriteTwoSummaries(book);
  EXPECT_EQ(book.Run("13", "\"1\" Enter \"3\" Enter \"1990\" Enter"), 0);
  EXPECT_TRUE(book.ChartStarted());
  std::vector<std::string> expected = {"2", "Miles", "12", "2", "400", "0", "100",
                                       " 345.6 ", " 210.25 "};
  for (int m = 3; m <= 12; ++m) expected.push_back(" 0 ");
  expected.insert(expected.end(), {" 300 ", " 250 "});
  for (int m = 3; m <= 12; ++m) expected.push_back(" 0 ");
  expected.insert(expected.end(), {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
                                   "Sep", "Oct", "Nov", "Dec", "Miles and Goal", "Actual Miles",
                                   "Mileage Goal", "Miles vs Goal_Jan thru Mar 1990", " "});
  EXPECT_EQ(book.File("VLGRPH.DAT"), Lines(expected));
}

TEST(VlloggChart, AverageSpeedOfTheNewestRidesOnARoute) {
  Logbook book;
  book.Write("ROUTE.DAT", Route("River Loop") + Route("Lake Circuit"));
  book.Write("RIDE.DAT", Ride(Serial("03-01-1990"), 1, 15.5f) + Ride(Serial("03-03-1990"), 2, 12) +
                             Ride(Serial("03-05-1990"), 1, 16.25f) + Ride(Serial("03-08-1990"), 1, 17) +
                             Ride(Serial("03-10-1990"), 1, 0) + Ride(Serial("03-12-1990"), 1, 18.5f) +
                             Ride(Serial("03-15-1990"), 1, 19, 0, /*deleted=*/true) +
                             Ride(Serial("03-17-1990"), 2, 14) + Ride(Serial("03-19-1990"), 1, 17.75f) +
                             Ride(Serial("03-22-1990"), 1, 18));
  EXPECT_EQ(book.Run("15", "Enter"), 0);
  EXPECT_TRUE(book.ChartStarted());
  // Newest in slot 6; the deleted ride of 03-15 is passed over; a speed of 0 is charted as 1.
  EXPECT_EQ(book.File("VLGRPH.DAT"),
            Lines({"5", "Avg Speed", "6", "1", "24", "0", "6",
                   " 16.25 ", " 17 ", " 1 ", " 18.5 ", " 17.75 ", " 18 ",
                   "Ride Date", "03-05", "03-08", "03-10", "03-12", "03-19", "03-22",
                   "Newest Six Rides", ".", "Avg Speed on_River Loop", " "}));
}

TEST(VlloggChart, MilesRiddenFromJanuaryToMarchGiveTwelveItems) {
  Logbook book;
  WriteTwoSummaries(book);
  EXPECT_EQ(book.Run("2", "\"1\" Enter \"3\" Enter \"1990\" Enter Enter"), 0);
  const std::string chart = book.File("VLGRPH.DAT");
  EXPECT_EQ(chart.substr(0, 17), "1\r\nMiles\r\n12\r\n1\r\n");
  EXPECT_NE(chart.find("\r\nJan\r\nFeb\r\nMar\r\nApr\r\n"), std::string::npos);
}

TEST(VlloggChart, ThePieOfBikesAndItsPercentages) {
  Logbook book;
  book.Write("01-1990.SUM", SummaryText({TotalLine("All Rides", 10, 100, 18),
                                          GoalLine(300, 17.5),
                                          TotalLine("Bike=Road Racer", 5, 30, 18),
                                          TotalLine("Bike=Tandem", 2, 10, 16),
                                          TotalLine("Bike=Old Tourer", 0, 0, 0),
                                          TotalLine("Bike=Mountain", 3, 60, 14)}));
  // Graph 7, January 1990, the pie, measure miles.
  EXPECT_EQ(book.Run("7", "\"1\" Enter \"1\" Enter \"1990\" Enter Down Enter Enter"), 0);
  EXPECT_EQ(book.File("VLGRPH.DAT"),
            Lines({"4", "Miles", "3", "1", "0", "0", "0", " 30 ", " 10 ", " 60 ", "Bike",
                   "Road Race", "Tandem   ", "Mountain ", "Bike", ".",
                   "Rides by Bike_Jan thru Jan 1990", " "}));
}

TEST(VlloggChart, FiftyItemsAtMostAndTheRiderIsTold) {
  Logbook book;
  std::vector<std::string> lines = {TotalLine("All Rides", 60, 600, 18), GoalLine(0, 0)};
  for (int b = 1; b <= 55; ++b) lines.push_back(TotalLine("Bike=B" + std::to_string(100 + b), 1, 10, 18));
  book.Write("01-1990.SUM", SummaryText(lines));
  EXPECT_EQ(book.Run("7", "\"1\" Enter \"1\" Enter \"1990\" Enter Enter Enter Snap Enter"), 0);
  const auto screens = book.Screens();
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(Logbook::RowOf(screens[0], 25).find("Only the first 50 items can be charted"),
            std::string::npos);
  EXPECT_TRUE(book.ChartStarted());
  const std::string chart = book.File("VLGRPH.DAT");
  EXPECT_EQ(chart.substr(0, 14), "1\r\nMiles\r\n50\r\n");
  EXPECT_EQ(chart.find("B151"), std::string::npos);
}

// A range breakdown is charted by its bounds, rising, the last range as ">" its bound: cut
// to the common label width, " <= 150" and " <= 175" would all read " <= ".
TEST(VlloggChart, RangeCategoriesAreLabelledByTheirBoundsInRisingOrder) {
  struct Case {
    const char* graph;
    std::vector<std::string> january, february, labels;
    std::vector<const char*> rides;
  } cases[] = {
      {"11",
       {"Avg. Power <= 150", "Avg. Power <= 175", "Avg. Power <= 200", "Avg. Power <= 225",
        "Avg. Power <= 250", "Avg. Power >= 500"},
       {"Avg. Power <= 100", "Avg. Power <= 150", "Avg. Power <= 300"},
       {" 100", " 150", " 175", " 200", " 225", " 250", " 300", ">500"},
       {" 1 ", " 4 ", " 1 ", " 1 ", " 1 ", " 1 ", " 1 ", " 1 "}},
      {"12",
       {"Intervals <= 3", "Intervals <= 12", "Intervals >= 45"},
       {"Intervals <= 6", "Intervals <= 45"},
       {"  3", "  6", " 12", " 45", ">45"},
       {" 1 ", " 1 ", " 1 ", " 1 ", " 1 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.graph);
    Logbook book;
    auto summary = [](const std::vector<std::string>& names) {
      std::vector<std::string> lines = {TotalLine("All Rides", 9, 90, 18), GoalLine(0, 0)};
      for (const std::string& n : names) lines.push_back(TotalLine(n, n.find("150") != std::string::npos ? 2 : 1, 10, 18));
      return SummaryText(lines);
    };
    book.Write("01-1990.SUM", summary(c.january));
    book.Write("02-1990.SUM", summary(c.february));
    // January and February 1990, the bar chart, measure "No. of Rides".
    EXPECT_EQ(book.Run(c.graph, "\"1\" Enter \"2\" Enter \"1990\" Enter Enter Down Enter"), 0);
    const std::vector<std::string> chart = SplitLines(book.File("VLGRPH.DAT"));
    const size_t n = c.labels.size();
    ASSERT_GE(chart.size(), 8 + 2 * n + 1);
    EXPECT_EQ(chart[2], std::to_string(n));
    EXPECT_EQ(std::vector<std::string>(chart.begin() + 7, chart.begin() + 7 + static_cast<long>(n)),
              std::vector<std::string>(c.rides.begin(), c.rides.end()));
    EXPECT_EQ(std::vector<std::string>(chart.begin() + 8 + static_cast<long>(n), chart.begin() + 8 + 2 * static_cast<long>(n)),
              c.labels);
  }
}

TEST(VlloggChart, AverageSpeedsOfTwoMonthsAgainstTheGoal) {
  Logbook book;
  WriteTwoSummaries(book);
  EXPECT_EQ(book.Run("14", "\"1\" Enter \"2\" Enter \"1990\" Enter"), 0);
  const std::string chart = book.File("VLGRPH.DAT");
  // Each month's speed over its count of 1; the goal line's speed as it stands.
  EXPECT_EQ(chart.substr(0, chart.find(" 0 ")),
            Lines({"2", "Avg Speed", "12", "2", "24", "0", "6", " 18.25 ", " 17 "}));
  EXPECT_NE(chart.find(" 17.5 \r\n 17 \r\n"), std::string::npos);
}

// Each refused entry says why on row 25 and asks again; the chart follows from the entries
// that were taken, and row 25 is clear again once they are.
TEST(VlloggPeriod, RefusedEntriesSayWhyAndAskAgain) {
  Logbook book;
  WriteTwoSummaries(book);
  EXPECT_EQ(book.Run("13", "\"13\" Enter Snap \"0\" Enter \"ab\" Enter Snap \"3\" Enter \"2\" Enter "
                           "Snap \"1\" Enter \"2\" Enter \"1959\" Enter Snap Enter Snap "
                           "\"1990\" Enter"),
            0);
  const auto screens = book.Screens();
  ASSERT_GE(screens.size(), 6u);
  const char* why[] = {
      "\"13\" is no month: type a month from 1 to 12.",
      "\"ab\" is no month: type a month from 1 to 12.",
      "The beginning month comes after the ending month: type the range again.",
      "\"1959\" is no year: type a year from 1960 to 9999.",
      "No year was typed: type a year from 1960 to 9999.",
  };
  for (size_t k = 0; k < std::size(why); ++k)
    EXPECT_EQ(Logbook::RowOf(screens[k], 25).substr(1, std::string(why[k]).size()), why[k]) << k;
  EXPECT_NE(Logbook::RowOf(screens[0], 11).find("Beginning Month #: xx    Ending Month #: xx"),
            std::string::npos);
  EXPECT_NE(Logbook::RowOf(screens[2], 11).find("Beginning Month #: xx    Ending Month #: xx"),
            std::string::npos);
  EXPECT_NE(Logbook::RowOf(screens[3], 12).find("Year: xxxx"), std::string::npos);
  // A month of one digit is shown as taken, without the rest of the place's "xx".
  EXPECT_NE(Logbook::RowOf(screens[3], 11).find("Beginning Month #: 1     Ending Month #: 2 "),
            std::string::npos)
      << Logbook::RowOf(screens[3], 11);
  EXPECT_EQ(Logbook::RowOf(screens.back(), 25).find("is no"), std::string::npos);
  const std::string chart = book.File("VLGRPH.DAT");
  EXPECT_NE(chart.find("Miles vs Goal_Jan thru Feb 1990\r\n"), std::string::npos);
}

// Each month place takes two digits and hands on to the next by itself, so nothing typed
// runs into the labels; an Enter right after a month typed full only confirms the move.
TEST(VlloggPeriod, MonthsFlowFromPlaceToPlace) {
  Logbook book;
  WriteTwoSummaries(book);
  EXPECT_EQ(book.Run("13", "\"0102\" Enter \"1990\" Snap Enter"), 0);
  const auto screens = book.Screens();
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(Logbook::RowOf(screens[0], 11).find("Beginning Month #: 1     Ending Month #: 2     "),
            std::string::npos)
      << Logbook::RowOf(screens[0], 11);
  EXPECT_NE(Logbook::RowOf(screens[0], 12).find("Year: 1990 "), std::string::npos) << Logbook::RowOf(screens[0], 12);
  EXPECT_NE(book.File("VLGRPH.DAT").find("Miles vs Goal_Jan thru Feb 1990\r\n"), std::string::npos);
}

TEST(VlloggLists, ALongRouteListStaysOnTheScreenAndScrolls) {
  Logbook book;
  std::string routes;
  for (int r = 1; r <= 30; ++r) routes += Route("Route " + std::to_string(r));
  book.Write("ROUTE.DAT", routes);
  book.Write("RIDE.DAT", Ride(Serial("05-01-1990"), 30, 16) + Ride(Serial("05-02-1990"), 29, 15));
  EXPECT_EQ(book.Run("16", "Snap End Enter"), 0);
  const auto screens = book.Screens();
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(Logbook::RowOf(screens[0], 4).find("Route 1 "), std::string::npos);
  EXPECT_NE(Logbook::RowOf(screens[0], 24).find("Route 21"), std::string::npos);
  EXPECT_NE(Logbook::RowOf(screens[0], 24).find("\u2193"), std::string::npos);  // it scrolls
  EXPECT_NE(Logbook::RowOf(screens[0], 25).find("\u255a"), std::string::npos);  // its frame
  const std::string chart = book.File("VLGRPH.DAT");
  EXPECT_NE(chart.find("Power Output\r\n"), std::string::npos);
  EXPECT_NE(chart.find("Avg Power on_Route 30\r\n"), std::string::npos);
}

TEST(VlloggLeaving, EveryWayBackToTheMainLog) {
  struct Case {
    const char* what;
    const char* tail;
    const char* keys;
    const char* message;  // on row 25, or "" for none
    bool whoops;
  } cases[] = {
      {"Esc in the chart kind list", "2", "\"1\" Enter \"2\" Enter \"1990\" Enter Esc", "", true},
      {"Esc in the measure list", "5", "\"1\" Enter \"2\" Enter \"1990\" Enter Enter Esc", "", true},
      {"Esc in the period box", "4", "\"1\" Enter Esc", "", true},
      {"Esc in the route list", "15", "Esc", "", true},
      {"no data for the period", "5", "\"6\" Enter \"7\" Enter \"1990\" Enter Enter Enter Enter",
       "There is nothing to chart for this period.", false},
      {"no goals file", "3", "\"1990\" Enter Enter", "BAD FILE NAME or FILE NOT FOUND!", false},
      {"no goals for the year", "1", "\"1991\" Enter Enter Enter",
       "There is nothing to chart for this period.", false},
      {"a route without rides", "15", "Enter Enter", "There are no rides on this route to chart.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Logbook book;
    WriteTwoSummaries(book);
    book.Write("ROUTE.DAT", Route("River Loop"));
    if (std::string(c.tail) != "3")
      book.Write("GOALS.DAT", Goals(1990, kMileGoals, kSpeedGoals));
    if (std::string(c.tail) == "15") book.Write("RIDE.DAT", Ride(Serial("04-01-1991"), 2, 15));
    book.Write("VLGRPH.DAT", "the chart before\r\n");
    EXPECT_EQ(book.Run(c.tail, c.keys), 0);
    EXPECT_TRUE(book.MainLogStarted());
    EXPECT_FALSE(book.ChartStarted());
    EXPECT_EQ(book.File("VLGRPH.DAT"), "the chart before\r\n");
    const std::string last = book.LastScreen();
    EXPECT_EQ(last.find("whoops, how did we end up here?") != std::string::npos, c.whoops) << last;
    if (*c.message) {
      EXPECT_NE(last.find(c.message), std::string::npos) << last;
    }
  }
}

TEST(VlloggDefinition, ABlankKeyTextIsACorruptedFile) {
  Logbook book;
  std::string dta = book.File("VLGRPH.DTA");
  ASSERT_EQ(dta.size(), 17u * 95);
  dta.replace(95, 30, std::string(30, ' '));  // graph 2
  book.Write("VLGRPH.DTA", dta);
  EXPECT_EQ(book.Run("2", "Enter"), 0);
  EXPECT_TRUE(book.MainLogStarted());
  const std::string last = book.LastScreen();
  EXPECT_NE(Logbook::RowOf(last, 25).find("Corrupted file - restore VLGRPH.DTA"), std::string::npos);
  EXPECT_NE(last.find("whoops, how did we end up here?"), std::string::npos);
  EXPECT_FALSE(book.Has("VLGRPH.DAT"));
}

// The months of the period without an up-to-date summary are compiled first, as recapgen
// would; a summary newer than the ride file is read as it is, and a month without rides adds
// nothing.
TEST(VlloggMissingMonths, CompiledBeforeTheChart) {
  Logbook book;
  book.Write("01-1990.SUM", SummaryText({TotalLine("All Rides", 1, 999, 10), GoalLine(0, 0)}));
  std::filesystem::last_write_time(book.Dir() / "01-1990.SUM",
                                   std::filesystem::file_time_type::clock::now() -
                                       std::chrono::hours(48));
  book.Write("RIDE.DAT", Ride(Serial("01-05-1990"), 1, 16, 0, false, 20.5f) +
                             Ride(Serial("01-20-1990"), 1, 16, 0, false, 30) +
                             Ride(Serial("01-21-1990"), 1, 16, 0, /*deleted=*/true, 500) +
                             Ride(Serial("02-02-1990"), 1, 16, 0, false, 12.25f));
  book.Write("03-1990.SUM", SummaryText({TotalLine("All Rides", 2, 77, 15), GoalLine(0, 0)}));
  EXPECT_EQ(book.Run("2", "\"1\" Enter \"4\" Enter \"1990\" Enter Enter"), 0);
  EXPECT_TRUE(book.ChartStarted());
  EXPECT_TRUE(book.Has("02-1990.SUM"));
  EXPECT_FALSE(book.Has("04-1990.SUM"));  // no rides in April
  const std::string chart = book.File("VLGRPH.DAT");
  EXPECT_NE(chart.find("\r\n 50.5 \r\n 12.25 \r\n 77 \r\n 0 \r\n"), std::string::npos) << chart;
  EXPECT_NE(book.File("01-1990.SUM").find("All Rides"), std::string::npos);
}

}  // namespace

// Rides past the first 32,767 are in no summary: the chart says they were left out, then
// is drawn from the rest.
TEST(VlloggLimits, RidesPastTheRecordLimitAreSaidToBeLeftOut) {
  Logbook book;
  std::string rides;
  const std::string one = Ride(Serial("01-05-1990"), 1, 16, 0, false, 20.5f);
  rides.reserve(one.size() * 32769);
  for (int r = 0; r < 32769; ++r) rides += one;
  book.Write("RIDE.DAT", rides);
  EXPECT_EQ(book.Run("2", "\"1\" Enter \"1\" Enter \"1990\" Enter Enter"), 3);  // waits on the note
  EXPECT_NE(Logbook::RowOf(book.LastScreen(), 25).find("RIDE.DAT: 2 records past the first 32,767 are left out"),
            std::string::npos)
      << book.LastScreen();
}

// A logbook just made has its forms but no record files yet: every graph says there is
// nothing to chart, and reading creates none of the files.
TEST(VlloggNewLogbook, NothingToChartAndNoFileCreated) {
  struct Case {
    const char* tail;
    const char* keys;
    const char* message;
  } cases[] = {
      {"1", "\"2026\" Enter Enter Enter", "There is nothing to chart for this period."},
      {"2", "\"1\" Enter \"12\" Enter \"2026\" Enter Enter Enter",
       "There is nothing to chart for this period."},
      {"13", "\"1\" Enter \"3\" Enter \"2026\" Enter Enter",
       "There is nothing to chart for this period."},
      {"15", "Enter", "ROUTE.DAT holds no routes to chart yet."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    Logbook book;
    for (const char* form : {"GOALS.FRM", "RIDE.FRM", "ROUTE.FRM"})
      std::filesystem::copy_file(std::filesystem::path(VLTR_SHARE_DIR) / form, book.Dir() / form);
    EXPECT_EQ(book.Run(c.tail, c.keys), 0);
    EXPECT_TRUE(book.MainLogStarted());
    EXPECT_FALSE(book.ChartStarted());
    const std::string last = book.LastScreen();
    EXPECT_NE(Logbook::RowOf(last, 25).find(c.message), std::string::npos) << last;
    for (const char* file : {"GOALS.DAT", "RIDE.DAT", "ROUTE.DAT", "VLGRPH.DAT"})
      EXPECT_FALSE(book.Has(file)) << file;
  }
}

// vlgrph reads the axis as 16-bit whole numbers: a chart whose axis would pass 32767 is not
// handed to it; row 25 says why and the chart before stays.
TEST(VlloggChart, AnAxisPastTheFileLimitIsToldAndNothingWritten) {
  Logbook book;
  std::array<int, 12> miles = kMileGoals;
  miles[6] = 32000;  // July
  book.Write("GOALS.DAT", Goals(1990, miles, kSpeedGoals));
  book.Write("VLGRPH.DAT", "the chart before\r\n");
  EXPECT_EQ(book.Run("1", "\"1990\" Enter Enter Enter"), 0);
  EXPECT_FALSE(book.ChartStarted());
  EXPECT_TRUE(book.MainLogStarted());
  EXPECT_EQ(book.File("VLGRPH.DAT"), "the chart before\r\n");
  EXPECT_NE(Logbook::RowOf(book.LastScreen(), 25)
                .find("The axis of this chart would run to 35210, past the 32767 a chart can show."),
            std::string::npos)
      << book.LastScreen();
}

// A month whose rides are all gone since its summary was written (deleted, say) has no
// summary to compile, and the old one is not charted either.
TEST(VlloggMissingMonths, AStaleSummaryOfAMonthNowWithoutRidesIsNotCharted) {
  Logbook book;
  book.Write("02-1990.SUM", SummaryText({TotalLine("All Rides", 3, 88, 15), GoalLine(0, 0)}));
  std::filesystem::last_write_time(book.Dir() / "02-1990.SUM",
                                   std::filesystem::file_time_type::clock::now() -
                                       std::chrono::hours(48));
  book.Write("RIDE.DAT", Ride(Serial("01-05-1990"), 1, 16, 0, false, 20.5f) +
                             Ride(Serial("02-02-1990"), 1, 16, 0, /*deleted=*/true, 88));
  EXPECT_EQ(book.Run("2", "\"1\" Enter \"2\" Enter \"1990\" Enter Enter"), 0);
  EXPECT_TRUE(book.ChartStarted());
  const std::string chart = book.File("VLGRPH.DAT");
  EXPECT_NE(chart.find("\r\n 20.5 \r\n 0 \r\n"), std::string::npos) << chart;
}
