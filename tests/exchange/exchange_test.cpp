// The files one program hands another: the summary lines recapgen writes and vllogg reads
// back from their columns, and VLGRPH.DAT through its one writer and reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/chart_data.h"
#include "exchange/summary_lines.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace exchange;

// Checks two text formats by round trip: summary lines are built and their figures cut back out by
// column, and a chart is turned into lines, parsed and compared, first in memory and then through
// the file. Figure copies the cut text into a std::string because strtod needs a terminating NUL.
// An empty field also gives 0 there, so the short-line check looks at FigureText itself. TwoSeries
// supplies the chart for both chart tests.
double Figure(const std::string& line, ReadColumns columns) {
  return std::strtod(std::string(FigureText(line, columns)).c_str(), nullptr);
}

// What the writer puts in a field, the reader finds in its columns, up to the widest
// figures a field holds.
TEST(SummaryLines, FiguresReadBackFromTheirColumns) {
  struct Case {
    Totals totals;
    double speed;
  } cases[] = {
      {{12, 345.6, 9, 300, 16}, 18.75},
      {{999, 99999.99, 999, 99999.99, 5263.1}, 19.0},
      {{1, 0.004, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    const std::string line = TotalLine("Bike=Road Racer", c.totals);
    SCOPED_TRACE(line);
    EXPECT_EQ(line.size(), 79u);
    EXPECT_EQ(line.substr(0, 24), "Bike=Road Racer         ");
    EXPECT_DOUBLE_EQ(Figure(line, kReadRides), c.totals.rides);
    // Half of the last printed decimal is the most that rounding can lose: 0.004 miles may read
    // back as 0.
    EXPECT_NEAR(Figure(line, kReadMiles), c.totals.miles, 0.005);
    EXPECT_NEAR(Figure(line, kReadSpeed), c.speed, 0.0005);
  }
  const std::string goals = GoalsLine(280, 16.5);
  EXPECT_EQ(goals, "Goals                             280.00                                 16.500");
  EXPECT_DOUBLE_EQ(Figure(goals, kReadMiles), 280);
  EXPECT_DOUBLE_EQ(Figure(goals, kReadSpeed), 16.5);
  // A line that ends before the columns gives empty text, not an out-of-range error.
  EXPECT_EQ(FigureText("Goals", kReadMiles), "");
  EXPECT_EQ(SummaryFileName(13, 1991), "13-1991.SUM");
}

ChartData TwoSeries() {
  ChartData c;
  c.kind = chart_kind::kBar2;
  c.measureCaption = "Miles";
  c.items = 2, c.series = 2;
  c.maximum = 400, c.minimum = 0, c.step = 100;
  // The counts must agree: 2 items times 2 series make 4 values, while category and legend each
  // hold one entry more than their count, with the extra one first.
  c.values = {345.6f, 210.25f, 300, 250};
  c.category = {"", "Jan", "Feb"};
  c.legend = {"Miles and Goal", "Actual Miles", "Mileage Goal"};
  c.title = "Miles vs Goal_Jan thru Feb 1990";
  return c;
}

TEST(ChartData, TheWritersLinesAreWhatTheReaderReads) {
  ChartData line = TwoSeries();
  line.kind = chart_kind::kLine;
  line.series = 1;
  line.values.resize(2);
  line.category[0] = "Ride Date";
  line.legend = {"Newest Six Rides", "."};
  for (const ChartData& c : {TwoSeries(), line}) {
    SCOPED_TRACE(c.kind);
    std::string text;
    for (const std::string& l : ChartDataLines(c)) text += l + "\r\n";
    auto back = ParseChartData(text);
    ASSERT_TRUE(back.ok()) << back.message();
    EXPECT_EQ(back->kind, c.kind);
    EXPECT_EQ(back->items, c.items);
    EXPECT_EQ(back->series, c.series);
    EXPECT_EQ(back->maximum, c.maximum);
    EXPECT_EQ(back->values, c.values);
    EXPECT_EQ(back->category, c.category);
    EXPECT_EQ(back->legend, c.legend);
    EXPECT_EQ(back->title, c.title);
    // Writing the parsed chart again also covers the caption, minimum and step, which have no
    // check of their own above.
    EXPECT_EQ(ChartDataLines(*back), ChartDataLines(c));
  }
  // The literal lines pin the format itself; a round trip would still pass if writer and reader
  // changed together.
  EXPECT_EQ(ChartDataLines(TwoSeries()),
            (std::vector<std::string>{"2", "Miles", "2", "2", "400", "0", "100", " 345.6 ",
                                      " 210.25 ", " 300 ", " 250 ", "", "Jan", "Feb",
                                      "Miles and Goal", "Actual Miles", "Mileage Goal",
                                      "Miles vs Goal_Jan thru Feb 1990", " "}));
}

TEST(ChartData, WrittenWholeAndReadBackFromTheFile) {
  testdir::TempDir dir;
  // Older content must be replaced, not appended to.
  testdir::WriteFile("VLGRPH.DAT", "the chart before\r\n");
  ASSERT_TRUE(WriteChartData(TwoSeries()).ok());
  // The lower-case name must find the upper-case file.
  auto back = ReadChartDataFile("vlgrph.dat");
  ASSERT_TRUE(back.ok()) << back.message();
  EXPECT_EQ(back->title, TwoSeries().title);
  EXPECT_FALSE(ReadChartDataFile("NONE.DAT").ok());
}

}  // namespace
