// The compiler's pieces: definitions, summary lines, the item table, averages, label width,
// scaling and the number form of the chart data file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphdata/chart_file.h"
#include "graphdata/compile.h"
#include "graphdata/definition.h"
#include "graphdata/graphs.h"
#include "graphdata/items.h"
#include "graphdata/period_box.h"
#include "graphdata/scaling.h"
#include "graphdata/summary_file.h"
#include "graphdata/vllogg.h"
#include "tests/graphdata/logbook_files.h"

namespace {

using namespace graphdata;

// Copies character by character and keeps the length, so a record of 95 zero bytes and an empty
// one stay two different cases.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Value B is 0 and the count 1, so dividing by the count leaves value A as given. Tests that need
// another count or a goal set it in the table afterwards.
ItemTable Table(const std::vector<std::pair<std::string, float>>& items) {
  ItemTable t;
  for (const auto& [label, a] : items) t.items.push_back(Item{label, a, 0, 1});
  return t;
}

TEST(Definition, KeyTextMustHoldSomething) {
  // The record is 95 blanks with fields laid over them at fixed columns: key text in 0 to 29,
  // option digits from 30, title from 35, category caption from 75. A replacement must be as long
  // as the text it replaces, or the later fields shift.
  std::string good(95, ' ');
  good.replace(0, 9, "All Rides");
  good.replace(30, 1, "2");
  good.replace(35, 13, "Miles Ridden_");
  good.replace(75, 5, "Month");
  struct Case {
    const char* what;
    std::string record;
    bool usable;
  } cases[] = {
      {"a key text", good, true},
      {"30 blanks", std::string(30, ' ') + good.substr(30), false},
      {"zeros (a record never written)", std::string(95, '\0'), false},
      {"empty: a file cut short", "", false},
      {"a key text ending in the last column", std::string(29, ' ') + "x" + good.substr(30), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = DefinitionFromRecord(Bytes(c.record));
    EXPECT_EQ(d.ok(), c.usable);
    if (!d) {
      EXPECT_EQ(d.message(), "Corrupted file - restore VLGRPH.DTA");
    }
  }
  // Goes from record to definition and back. Reading strips the padding, so writing has to
  // blank-fill each field again to give the same 95 bytes.
  auto d = DefinitionFromRecord(Bytes(good));
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(d->keyText, "All Rides");  // trailing blanks removed
  EXPECT_EQ(d->titlePrefix, "Miles Ridden_");
  EXPECT_EQ(d->legendCaption, "");
  EXPECT_EQ(d->categoryCaption, "Month");
  EXPECT_EQ(PeriodKindOf(*d), PeriodKind::kMonths);
  auto back = RecordFromDefinition(*d);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, Bytes(good));
  // A title of 21 characters is one too many for its field. The conversion must fail, because a
  // longer text would run into the columns of the next field.
  GraphDefinition tooLong = *d;
  tooLong.titlePrefix = std::string(21, 'x');
  EXPECT_FALSE(RecordFromDefinition(tooLong).ok());
}

// "31111" gives the route kind because the digits after the first don't count. An empty option
// text and the unknown digit 9 both fall back to months.
TEST(Definition, PeriodKindIsTheFirstOptionDigit) {
  struct Case {
    const char* options;
    PeriodKind kind;
  } cases[] = {{"1", PeriodKind::kYear},    {"2", PeriodKind::kMonths}, {"3", PeriodKind::kRoute},
               {"31111", PeriodKind::kRoute}, {"", PeriodKind::kMonths},  {"9", PeriodKind::kMonths}};
  for (const Case& c : cases) {
    GraphDefinition d;
    d.options = c.options;
    EXPECT_EQ(PeriodKindOf(d), c.kind) << c.options;
  }
}

TEST(SummaryLines, MatchingLinesTheirItemsAndValues) {
  using graphtest::TotalLine;
  // The order matters: a goal line belongs to the total line directly above it. The closing dash
  // line and blank line are needed too, since without them nothing in the list would match.
  const std::vector<std::string> lines = {
      "<<<<>>>>",
      TotalLine("All Rides", 12, 345.6, 18.25),
      graphtest::GoalLine(300, 17.5),
      TotalLine("Bike=Road Racer", 7, 210.5, 19),
      TotalLine("Bike=Old Tourer", 0, 0, 0),   // value 0: ignored
      TotalLine("Bike=Mountain", 5, 135.1, 14.5),
      "Bike=",                                  // too short for the value field
      exchange::DashLine(),
      "",                                       // the blank line that closes the file
  };
  // Four lines start with the key text, but two drop out: the one with value 0 and the one that
  // ends before the value field. The last argument is false, so no goal is looked for.
  auto bikes = MatchSummaryLines(lines, "Bike=", kMiles, false);
  ASSERT_EQ(bikes.size(), 2u);
  EXPECT_EQ(bikes[0].item, "Road Race");  // the 9 characters after the key text
  EXPECT_DOUBLE_EQ(bikes[0].value, 210.5);
  EXPECT_EQ(bikes[1].item, "Mountain ");
  // The same lines with another measure: the value now comes from the rides field, 7 and 5,
  // instead of the miles.
  auto rides = MatchSummaryLines(lines, "Bike=", kRides, false);
  ASSERT_EQ(rides.size(), 2u);
  EXPECT_DOUBLE_EQ(rides[1].value, 5);
  // With the last argument true, the goal comes from the line after the match. The measure also
  // picks the goal field: for average speed it is 17.5, not the 300 miles.
  auto all = MatchSummaryLines(lines, "All Rides", kAvgSpeed, true);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_DOUBLE_EQ(all[0].value, 18.25);
  EXPECT_DOUBLE_EQ(all[0].goal, 17.5);
  // A match right before the closing lines has the dash line as its goal line.
  auto late = MatchSummaryLines({TotalLine("All Rides", 1, 10, 12), exchange::DashLine(), ""},
                                "All Rides", kMiles, true);
  // The dash line stands where a goal line would, and must read as goal 0 without losing the match
  // itself.
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].goal, 0);
  EXPECT_EQ(exchange::SummaryFileName(3, 1990), "03-1990.SUM");
}

// A summary file without its closing lines (cut short by a full disk or a crash) is no
// summary: nothing of it is charted.
TEST(SummaryLines, AFileCutShortHoldsNothing) {
  // This line would match in a whole file, so a count of 0 in the cut cases shows that the entire
  // file is refused, not just its last lines.
  const std::string all = graphtest::TotalLine("All Rides", 12, 345.6, 18.25);
  const std::vector<std::string> dash = {exchange::DashLine(), ""};
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    bool whole;
  } cases[] = {
      {"empty", {}, false},
      {"cut after a line", {all, graphtest::GoalLine(300, 17.5)}, false},
      {"cut after the dash line", {all, exchange::DashLine()}, false},
      {"a blank line but no dash line", {all, ""}, false},
      {"whole", {all, exchange::DashLine(), ""}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both closing lines must be there, the dash line and then the blank one; either of them alone
    // is not enough.
    EXPECT_EQ(exchange::IsWholeSummary(c.lines), c.whole);
    EXPECT_EQ(MatchSummaryLines(c.lines, "All Rides", kMiles, false).size(), c.whole ? 1u : 0u);
  }
}

TEST(ItemTable, HoldsFiftyItemsAndNothingPast) {
  ItemTable t;
  // The labels all differ, so each call appends and the table is exactly full after the loop.
  for (int i = 0; i < kMaxItems; ++i) ASSERT_NE(FindOrAppendItem(t, "item" + std::to_string(i)), nullptr);
  EXPECT_FALSE(t.overflowed);
  // The search has to come before the check for room, or a full table would refuse items it
  // already holds.
  EXPECT_NE(FindOrAppendItem(t, "item7"), nullptr);  // a known item is still found
  // Past the limit the caller gets a null pointer, which it must check before use. The flag
  // records the loss and the table keeps its size.
  EXPECT_EQ(FindOrAppendItem(t, "one more"), nullptr);
  EXPECT_TRUE(t.overflowed);
  EXPECT_EQ(t.items.size(), static_cast<size_t>(kMaxItems));
}

TEST(Averages, SpeedsDividedByCountGoalsNotAndPiePercentages) {
  ItemTable speeds;
  // Jan is 36 / 2 = 18 and Mar 15 / 1 = 15. Feb has a count of 0 and must stay 0 instead of being
  // divided by it.
  speeds.items = {{"Jan", 36, 17, 2}, {"Feb", 0, 18, 0}, {"Mar", 15, 16, 1}};
  ASSERT_TRUE(AverageAndPercent(speeds, 14, kAvgSpeed, kind::kBar2));
  EXPECT_FLOAT_EQ(speeds.items[0].a, 18);
  EXPECT_FLOAT_EQ(speeds.items[0].b, 17);  // value B is never divided
  EXPECT_FLOAT_EQ(speeds.items[1].a, 0);
  EXPECT_FLOAT_EQ(speeds.items[2].a, 15);

  ItemTable route = Table({{"03-01", 16}, {"03-02", 18}});
  // With a count of 2 an averaged value would be 8, so the 16 expected below shows that graph 15
  // skips the division.
  route.items[0].count = 2;
  ASSERT_TRUE(AverageAndPercent(route, 15, kAvgSpeed, kind::kLine));
  EXPECT_FLOAT_EQ(route.items[0].a, 16);  // route graphs are not averaged

  // The values add up to 100, so the percentages equal them: 30 of 100 is 30.
  ItemTable pie = Table({{"a", 30}, {"b", 10}, {"c", 60}});
  ASSERT_TRUE(AverageAndPercent(pie, 5, kMiles, kind::kPie));
  EXPECT_FLOAT_EQ(pie.items[0].a, 30);
  EXPECT_FLOAT_EQ(pie.items[1].a, 10);
  EXPECT_FLOAT_EQ(pie.items[2].a, 60);
  // A total of 0 can't be divided into shares, so the call returns false and the caller has to
  // handle a pie with nothing to draw.
  ItemTable nothing = Table({{"Jan", 0}, {"Feb", 0}});
  EXPECT_FALSE(AverageAndPercent(nothing, 2, kMiles, kind::kPie));  // no total to share
}

TEST(LabelWidth, CommonWidthOfTheLabels) {
  // Twelve labels of 3 take 36 columns, which fits in 40. On CGA the same 36 is past 20, so the
  // width becomes 20 div 12 = 1, below the usual minimum of 3.
  const std::vector<std::pair<std::string, float>> months = {
      {"Jan", 1}, {"Feb", 1}, {"Mar", 1}, {"Apr", 1}, {"May", 1}, {"Jun", 1},
      {"Jul", 1}, {"Aug", 1}, {"Sep", 1}, {"Oct", 1}, {"Nov", 1}, {"Dec", 1}};
  // Eight labels of 9 characters need 72 columns, past 40, so the width becomes 36 div 8 = 4.
  std::vector<std::pair<std::string, float>> nine(8, {"Road Race", 1});
  struct Case {
    const char* what;
    ItemTable table;
    bool pie, cga;
    int width;
  } cases[] = {
      {"twelve months", Table(months), false, false, 3},
      {"six rides on a route", Table({{"03-01", 1}, {"03-08", 1}, {"03-15", 1}, {"03-22", 1},
                                      {"04-01", 1}, {"04-05", 1}}), false, false, 5},
      {"four rides: the empty slots do not shorten the dates",
       Table({{"", 1}, {"", 1}, {"03-15", 1}, {"03-22", 1}, {"04-01", 1}, {"04-05", 1}}), false,
       false, 5},
      {"one ride", Table({{"", 1}, {"", 1}, {"", 1}, {"", 1}, {"", 1}, {"04-05", 1}}), false, false, 5},
      {"no ride at all: at least 3", Table(std::vector<std::pair<std::string, float>>(6, {"", 1})),
       false, false, 3},
      {"short labels: at least 3", Table({{"A", 1}, {"B", 1}, {"C", 1}}), false, false, 3},
      {"past 40 columns: 36 div n", Table(nine), false, false, 4},
      {"the pie keeps its labels", Table(nine), true, false, 9},
      {"CGA past 20 columns: 20 div n", Table(months), false, true, 1},
      {"four items fit", Table({{"Road Race", 1}, {"Mountain ", 1}, {"Tandem   ", 1}, {"Trainer  ", 1}}),
       false, false, 9},
  };
  // The loop variable is not const because FitLabels changes the labels in place.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int w = LabelWidth(c.table, c.pie, c.cga);
    EXPECT_EQ(w, c.width);
    // Fitting works both ways: an empty label is padded to the width and "Road Race" is cut to it,
    // so all columns line up.
    FitLabels(c.table, w);
    for (const Item& item : c.table.items) EXPECT_EQ(item.label.size(), static_cast<size_t>(w));
  }
}

TEST(Scaling, TheWorkedExamplesAndTheEdges) {
  // In these rows the step is a quarter of the range, (380 - 80) / 4 = 75 in the first, and both
  // ends are multiples of the unit. Equal or all-zero values still get a range above 0, so the
  // step doesn't become 0.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, float>> values;
    int unit;
    long maximum, minimum, step;
    std::vector<float> goals = {};  // a second series: its values are on the axis too
  } cases[] = {
      {"miles 120, 340, 95", {{"a", 120}, {"b", 340}, {"c", 95}}, 10, 380, 80, 75},
      {"speeds 14.2, 17.9", {{"a", 14.2f}, {"b", 17.9f}}, 1, 20, 12, 2},
      {"all zero", {{"a", 0}, {"b", 0}}, 10, 20, 0, 5},
      {"a step with a fraction raises the maximum", {{"a", 100}, {"b", 100}}, 10, 130, 90, 10},
      {"route slots of 1", {{"a", 1}, {"b", 1}, {"c", 18.5f}}, 1, 24, 0, 6},
      {"goals below and above the miles", {{"a", 300}, {"b", 400}}, 10, 560, 160, 100, {180, 500}},
      {"goals inside the miles", {{"a", 300}, {"b", 400}}, 10, 450, 270, 45, {320, 380}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ItemTable table = Table(c.values);
    for (size_t i = 0; i < c.goals.size(); ++i) table.items[i].b = c.goals[i];
    // The last argument says whether value B counts. Without goals B is 0 in every item, and
    // counting it would pull the first row's minimum from 80 down to 0.
    const Axis axis = ScaleAxis(table, c.unit, !c.goals.empty());
    EXPECT_EQ(axis.maximum, c.maximum);
    EXPECT_EQ(axis.minimum, c.minimum);
    EXPECT_EQ(axis.step, c.step);
  }
}

TEST(ChartData, NumbersInTheSuitesPrintForm) {
  using exchange::NumberText;
  // A positive number has a blank where the minus sign would be, and a blank follows every number.
  // The zero before the decimal point is dropped, and seven digits are kept: 1234567 stays plain
  // while 12345678 turns to exponent form.
  struct Case {
    float v;
    const char* text;
  } cases[] = {{120, " 120 "},     {0, " 0 "},           {14.2f, " 14.2 "},    {-3.5f, "-3.5 "},
               {0.5f, " .5 "},     {1234567, " 1234567 "}, {12345678, " 1.234568E+07 "},
               {33.333332f, " 33.33333 "}, {0.001f, " .001 "}, {1e-9f, " 1E-09 "}, {1, " 1 "}};
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.v), c.text) << c.v;
}

TEST(Tail, GraphNumberAndTitle) {
  // The number must come first, though blanks may precede it and other text may follow. 0 stands
  // for no usable graph number, which includes 99999.
  struct Case {
    const char* tail;
    int number;
  } cases[] = {{"2", 2}, {"16 /B", 16}, {" 7", 7}, {"/B 3", 0}, {"", 0}, {"x", 0}, {"99999", 0}};
  for (const Case& c : cases) EXPECT_EQ(GraphNumberOfTail(c.tail), c.number) << c.tail;
  GraphDefinition d;
  d.titlePrefix = "Goals for_";
  // The prefix is joined as it is, underscore included. The year form ignores the months, and the
  // route form ignores both months and year.
  EXPECT_EQ(ChartTitle(d, PeriodKind::kYear, 1, 12, 1990, ""), "Goals for_the year 1990");
  EXPECT_EQ(ChartTitle(d, PeriodKind::kMonths, 1, 3, 1990, ""), "Goals for_Jan thru Mar 1990");
  EXPECT_EQ(ChartTitle(d, PeriodKind::kRoute, 1, 12, 0, "River Loop"), "Goals for_River Loop");
}

TEST(PeriodBox, MonthsAndYearsTyped) {
  // Both readers get each text, and 0 means refused. Blanks are dropped and fractions rounded
  // before the range check: 2.6 becomes month 3, but 12.6 becomes 13 and is refused.
  struct Case {
    const char* text;
    int month, year;
  } cases[] = {{"3", 3, 0},        {"12", 12, 0},     {"13", 0, 0},    {"0", 0, 0},
               {"xx", 0, 0},       {"2.6", 3, 0},     {"12.6", 0, 0},  {"1959", 0, 0},
               {"1960", 0, 1960},  {"1990.4", 0, 1990}, {"10000", 0, 0}, {" 1 9 9 0", 0, 1990}};
  for (const Case& c : cases) {
    EXPECT_EQ(MonthFromText(c.text), c.month) << c.text;
    EXPECT_EQ(YearFromText(c.text), c.year) << c.text;
  }
}

TEST(Graphs, KindsAndMeasuresOffered) {
  EXPECT_EQ(GraphOf(1).chartKinds, (std::vector<std::string>{"Bar Chart 1", "Pie Chart"}));
  EXPECT_EQ(GraphOf(3).chartKinds, (std::vector<std::string>{"Bar Chart 1"}));
  EXPECT_EQ(GraphOf(13).chartKinds, (std::vector<std::string>{"Bar Chart 2"}));
  EXPECT_EQ(GraphOf(16).chartKinds, (std::vector<std::string>{"Line Chart"}));
  // The offer depends on graph and chart kind together: graph 5 has three measures as bars and two
  // as a pie.
  EXPECT_EQ(MeasuresOf(5, kind::kBar1).size(), 3u);
  EXPECT_EQ(MeasuresOf(5, kind::kPie).size(), 2u);  // no average speeds in a pie
  EXPECT_EQ(MeasuresOf(16, kind::kLine)[0].caption, "Power Output");
  // These numbers must agree with the kind constants that the compile steps compare against.
  EXPECT_EQ(ChartKindOfText("Bar Chart 2"), 2);
  EXPECT_EQ(ChartKindOfText("Pie Chart"), 4);
  EXPECT_EQ(ChartKindOfText("Line Chart"), 5);
}

}  // namespace
