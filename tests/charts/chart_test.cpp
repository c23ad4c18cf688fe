// Geometry of the charts on the framebuffer: bars, labels, title, line points, patterns.
#include <gtest/gtest.h>

#include <set>

#include <cmath>

#include "charts/chart.h"
#include "charts/graphics/draw.h"
#include "tests/charts/support.h"

namespace {

using namespace charts;
using chartstest::MakeScreen;

ChartData BarData(int kind, int items, int series, int maximum, int minimum, int step,
                  double value) {
  ChartData d;
  d.kind = kind;
  d.measureCaption = "Miles";
  d.items = items, d.series = series;
  d.maximum = maximum, d.minimum = minimum, d.step = step;
  d.values.assign(static_cast<size_t>(items) * series, static_cast<float>(value));
  d.category.assign(static_cast<size_t>(items) + 1, "Jan");
  d.category[0] = "Miles";
  d.legend.assign(static_cast<size_t>(series) + 1, "Name");
  d.title = "Title";
  return d;
}

// Whether text drawn alone at (x, y) gives exactly the pixels the chart has there.
::testing::AssertionResult TextAt(const ChartScreen& chart, int x, int y, const std::string& text,
                                  double size, int cell) {
  ChartScreen alone = chart;
  ClearFramebuffer(alone.fb);
  alone[setting::kCellHeight] = cell;
  DrawTextAcross(alone, x, y, text, 15, size);
  int lit = 0;
  for (int py = 0; py < alone.fb.height; ++py)
    for (int px = 0; px < alone.fb.width; ++px)
      if (alone.fb.At(px, py)) {
        ++lit;
        if (chart.fb.At(px, py) == 0)
          return ::testing::AssertionFailure() << "\"" << text << "\" not at " << x << "," << y;
      }
  if (lit == 0) return ::testing::AssertionFailure() << "\"" << text << "\" draws nothing";
  return ::testing::AssertionSuccess();
}

TEST(BarChart, TwelveOneSeriesBarsOnTheVgaPlot) {
  ChartScreen cs = MakeScreen(8);
  ChartData d = BarData(1, 12, 1, 380, 80, 75, 230);
  DrawChart(cs, d);
  EXPECT_EQ(cs[setting::kBarWidth], 20);
  EXPECT_EQ(cs[setting::kSlotWidth], 40);
  EXPECT_EQ(cs[setting::kPlotLeft], 0);  // set back when the chart is done
  // Bar i: x1 = 60 + 40 i + 10, front 14 wide, depth 6; top at 370 - 300 * 150 / 300 + 1.
  const int y2 = 221;
  for (int i = 0; i < 12; ++i) {
    int x1 = 70 + 40 * i, x2 = x1 + 14, x3 = x1 + 20;
    EXPECT_EQ(cs.fb.At(x1, 300), 15) << i;
    EXPECT_EQ(cs.fb.At(x2, 300), 15) << i;
    EXPECT_EQ(cs.fb.At(x1 + 5, y2), 15) << i;        // front top edge
    EXPECT_EQ(cs.fb.At(x3, y2 - 6), 15) << i;        // back edge top
    EXPECT_EQ(cs.fb.At(x3, 370 - 6), 15) << i;       // back edge bottom
    EXPECT_EQ(cs.fb.At(x3 + 1, 300), 0) << i;        // nothing beyond the depth
    EXPECT_NE(cs.fb.At(x1 + 5, 300), 0) << i;        // front face filled
    EXPECT_NE(cs.fb.At(x2 + 3, 300), 0) << i;        // side face filled
    EXPECT_EQ(cs.fb.At(x1 - 1, 300), 0) << i;        // gap between bars
  }
}

TEST(BarChart, TwoSeriesOfTwelveItems) {
  ChartScreen cs = MakeScreen(8);
  DrawChart(cs, BarData(2, 12, 2, 380, 80, 75, 230));
  EXPECT_EQ(cs[setting::kBarWidth], 13);
  EXPECT_EQ(cs[setting::kSlotWidth], 39);
}

TEST(BarChart, SixteenColourPatternsInTurn) {
  ChartScreen cs = MakeScreen(8);
  DrawChart(cs, BarData(1, 7, 1, 380, 80, 75, 300));
  const int bar = 480 / 2 / 7, slot = 2 * bar;
  const int expected[] = {9, 12, 2, 6, 7, 13, 9};
  for (int i = 0; i < 7; ++i) {
    int x1 = NearestEven(60 + slot * i + bar / 2.0);
    EXPECT_EQ(cs.fb.At(x1 + 3, 360), expected[i]) << i;
  }
}

TEST(BarChart, HerculesSecondSeriesShowsOutlinesOnly) {
  ChartScreen cs = MakeScreen(2);
  DrawChart(cs, BarData(2, 12, 2, 380, 80, 75, 300));
  const int bar = 13, slot = 39;
  for (int i = 0; i < 12; ++i) {
    int first = NearestEven(60 + slot * i + bar / 2.0);
    int second = NearestEven(60 + slot * i + bar + bar / 2.0);
    int w = static_cast<int>(std::floor(bar * 0.7 + 0.5));
    EXPECT_EQ(cs.fb.At(second, 200), 1) << i;  // outline
    int lit = 0, firstLit = 0;
    for (int x = second + 1; x < second + w; ++x)
      for (int y = 150; y < 240; ++y) lit += cs.fb.At(x, y);
    for (int x = first + 1; x < first + w; ++x)
      for (int y = 150; y < 240; ++y) firstLit += cs.fb.At(x, y);
    EXPECT_EQ(lit, 0) << i;
    EXPECT_GT(firstLit, 0) << i;
  }
}

TEST(BarChart, ValuesAtOrBelowZeroDrawNothingAndLowBarsDoNotFlood) {
  ChartScreen cs = MakeScreen(8);
  ChartData d = BarData(1, 3, 1, 380, 80, 75, 0);
  d.values = {0, -5, 80};  // the last equals the minimum: a box just below the bottom
  DrawChart(cs, d);
  for (int x = 61; x < 540; ++x)
    for (int y = 71; y < 340; ++y) {  // above the flat bar's top face
      int c = cs.fb.At(x, y);
      ASSERT_TRUE(c == 0 || c == 15) << x << "," << y;  // outlines at most, never a fill
    }
}

TEST(BarChart, ValuesOutsideTheAxisStopAtIt) {
  // Drawn as the axis's own minimum and maximum would be: nothing over the labels or title.
  const struct {
    double value, asIf;
  } cases[] = {{40, 80}, {1, 80}, {1000, 380}, {381, 380}};  // 0 and below draw nothing at all
  for (const auto& c : cases) {
    ChartScreen outside = MakeScreen(8), atAxis = MakeScreen(8);
    ChartData d = BarData(1, 3, 1, 380, 80, 75, 200);
    d.values[1] = static_cast<float>(c.value);
    DrawChart(outside, d);
    d.values[1] = static_cast<float>(c.asIf);
    DrawChart(atAxis, d);
    EXPECT_EQ(outside.fb.pixels, atAxis.fb.pixels) << c.value;
  }
}

TEST(Axis, ValueLabelsAndTicks) {
  ChartScreen cs = MakeScreen(8);
  DrawChart(cs, BarData(1, 12, 1, 380, 80, 75, 0));
  const char* labels[] = {"380", "305", "230", "155", " 80"};
  for (int k = 0; k < 5; ++k) {
    int y = 370 - 5 - 300 + 75 * k;
    EXPECT_TRUE(TextAt(cs, 60 - 12 * 3, y, labels[k], 0.9, 12));
    EXPECT_EQ(cs.fb.At(55, 370 - 300 + 75 * k), 15) << k;  // tick
  }
}

TEST(Axis, TwoDigitLabels) {
  ChartScreen cs = MakeScreen(8);
  DrawChart(cs, BarData(5, 6, 1, 20, 12, 2, 14));
  EXPECT_TRUE(TextAt(cs, 60 - 2 * 12, 370 - 5 - 300, "20", 0.9, 12));
  EXPECT_TRUE(TextAt(cs, 60 - 2 * 12, 370 - 5, "12", 0.9, 12));
}

TEST(Title, ThreeLinesFromAMarginBelowTheTopEdge) {
  ChartScreen cs = MakeScreen(8);
  ChartData d = BarData(1, 12, 1, 380, 80, 75, 0);
  d.title = "First_Second line_Third";
  DrawChart(cs, d);
  const int centre = 639 - (21 * 11) / 2 - 21;
  // 23 pixels apart, the first 4 below the top edge.
  EXPECT_TRUE(TextAt(cs, centre - (5 * 21) / 2, 4, "First", 2.1, 21));
  EXPECT_TRUE(TextAt(cs, centre - (11 * 21) / 2, 27, "Second line", 2.1, 21));
  EXPECT_TRUE(TextAt(cs, centre - (5 * 21) / 2, 50, "Third", 2.1, 21));
  for (int x = 0; x < 640; ++x) EXPECT_EQ(cs.fb.At(x, 0) + cs.fb.At(x, 3), 0) << x;
  EXPECT_EQ(cs.beeps, 0);
}

TEST(Title, LongLineIsCutWithABeep) {
  ChartScreen cs = MakeScreen(8);
  ChartData d = BarData(1, 12, 1, 380, 80, 75, 0);
  d.title = std::string(30, 'W');
  DrawChart(cs, d);
  EXPECT_EQ(cs.beeps, 1);
  const int centre = 639 - (21 * 23) / 2 - 21;
  EXPECT_TRUE(TextAt(cs, centre - (23 * 21) / 2, 4, std::string(23, 'W'), 2.1, 21));
}

// The title keeps a character's room from the right edge of the picture on every screen.
TEST(Title, EndsAwayFromTheRightEdge) {
  struct Case {
    int code, room, rows;  // room: the title's cell width; rows: the title's rows
  } cases[] = {{8, 21, 40}, {5, 21, 40}, {4, 13, 25}};
  for (const auto& c : cases) {
    ChartScreen cs = MakeScreen(c.code);
    ChartData d = BarData(4, 1, 1, 0, 0, 0, 0);  // a pie with nothing to share: the title alone
    d.title = "Rides by Weekday 2025";
    DrawChart(cs, d);
    int right = -1;
    for (int y = 0; y < c.rows; ++y)
      for (int x = 0; x < cs.fb.width; ++x)
        if (cs.fb.At(x, y)) right = std::max(right, x);
    ASSERT_GE(right, 0) << c.code;
    EXPECT_LE(right, cs.fb.width - 1 - c.room) << c.code;
    EXPECT_GT(right, cs.fb.width - 1 - 2 * c.room) << c.code;  // still at the right
  }
}

TEST(LineChart, SixPointsAtTheSlotCentres) {
  ChartScreen cs = MakeScreen(8);
  ChartData d = BarData(5, 6, 1, 20, 12, 2, 0);
  d.values = {13, 14, 15, 16, 17, 18};
  DrawChart(cs, d);
  EXPECT_EQ(cs[setting::kSlotWidth], 80);
  for (int i = 0; i < 6; ++i) {
    int x = 60 + 40 + 80 * i;
    int y = NearestEven(370 - 300.0 * (d.values[i] - 12) / 8 + 1);
    EXPECT_EQ(cs.fb.At(x, y), 14) << i;  // bright yellow: a colour that reads on black
  }
}

// The one series of a route chart is named "." only as a placeholder: no legend entry
// is drawn for it, while named series keep theirs.
TEST(LineChart, UnnamedSeriesHasNoLegendEntry) {
  struct Case {
    const char* name;
    bool drawn;
  } cases[] = {{".", false}, {"Avg Speed", true}};
  for (const auto& c : cases) {
    ChartScreen cs = MakeScreen(8);
    ChartData d = BarData(5, 6, 1, 20, 12, 2, 15);
    d.legend = {"Ride", c.name};
    DrawChart(cs, d);
    int lit = 0;  // the entry's place: from x 40, a cell below the legend caption's row
    for (int y = 370 + 12 * 5 - 2; y < 370 + 12 * 6; ++y)
      for (int x = 30; x < 200; ++x) lit += cs.fb.At(x, y) != 0;
    EXPECT_EQ(lit > 0, c.drawn) << c.name;
  }
}

TEST(LineChart, ZeroPointsAreSkipped) {
  ChartScreen cs = MakeScreen(8);
  ChartData d = BarData(5, 3, 1, 20, 12, 2, 0);
  d.values = {16, 0, 16};
  DrawChart(cs, d);
  // One straight line from the first to the third point, at the height of 16.
  int y = NearestEven(370 - 300.0 * 4 / 8 + 1);
  EXPECT_EQ(cs.fb.At(60 + 80 + 80, y), 14);  // the middle slot, on the line
}

TEST(LineChart, SixteenColourLinesReadOnBlack) {
  // Every series colour of the 16-colour screens is a bright one, distinct for six series.
  std::set<int> seen;
  for (int j = 1; j <= 6; ++j) {
    const int c = LineColour(8, j);
    EXPECT_GE(c, 9) << j;  // 0 black, 1-8 the dark colours and dark grey
    seen.insert(c);
    EXPECT_EQ(LineColour(5, j), c);
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(LineColour(8, 7), LineColour(8, 1));
  EXPECT_EQ(LineColour(2, 3), 1);  // Hercules: its one colour
}

TEST(LineChart, CgaStylesAndColoursCycle) {
  ChartScreen cs = MakeScreen(4);
  // Seven series, each a level line at its own height: 13 to 19 between 12 and 20.
  ChartData d = BarData(5, 2, 7, 20, 12, 8, 0);
  for (int j = 0; j < 7; ++j) d.values[2 * j] = d.values[2 * j + 1] = static_cast<float>(13 + j);
  DrawChart(cs, d);
  // The line colours run 1 to 5 and again, which the four-colour screen shows as 1 2 3 1 2;
  // the six styles run once and start again with the seventh series.
  struct Series {
    int y;
    uint8_t colour;
    uint16_t style;
  };
  const Series series[] = {{110, 1, 0xFFFF}, {98, 2, 0x5555}, {87, 3, 0x3333}, {76, 1, 0x5555},
                           {65, 2, 0xF7F7}, {54, 1, 0xFFFF}, {42, 2, 0xFFFF}};
  // Plot 50..280 wide, two slots of 115: the points at x 108 (always set) and 222, the
  // style's bits from the high one on between them.
  for (int j = 0; j < 7; ++j) {
    const Series& s = series[j];
    for (int k = 0; k <= 222 - 108; ++k) {
      const bool lit = k == 0 || (s.style & (1u << (15 - k % 16)));
      ASSERT_EQ(cs.fb.At(108 + k, s.y), lit ? s.colour : 0) << "series " << j + 1 << " x " << 108 + k;
    }
  }
  // More than six series have no legend: nothing below the category labels.
  for (int y = 120 + 3 * cs[setting::kCellHeight] + 4; y < cs.fb.height; ++y)
    for (int x = 0; x < cs.fb.width; ++x) ASSERT_EQ(cs.fb.At(x, y), 0) << x << "," << y;
}

TEST(PieChart, AllZeroDrawsOnlyTheTitle) {
  ChartScreen cs = MakeScreen(8);
  ChartData d = BarData(4, 3, 1, 0, 0, 0, 0);
  DrawChart(cs, d);
  for (int y = 60; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(cs.fb.At(x, y), 0);
}

TEST(PieChart, SingleItemIsAFullEllipseWithRim) {
  ChartScreen cs = MakeScreen(8);
  ChartData d = BarData(4, 1, 1, 0, 0, 0, 100);
  DrawChart(cs, d);
  const int r = 210, cx = 300, cy = 240, h = 42;
  EXPECT_EQ(cs.fb.At(cx + r, cy), 15);
  EXPECT_EQ(cs.fb.At(cx + 100, cy), 15);  // radius line at angle 0
  EXPECT_EQ(cs.fb.At(cx, cy - 60), 9);    // top filled with pattern 1
  int bottom = NearestEven(cy + r * std::cos(50 * (22.0 / 7.0) / 180.0));
  EXPECT_EQ(cs.fb.At(cx, bottom + h), 15);     // lower rim arc
  EXPECT_EQ(cs.fb.At(cx, bottom + h / 2), 9);  // rim band filled
}

TEST(PieChart, SeventhSliceRepeatsTheFirstPattern) {
  ChartScreen cs = MakeScreen(8);
  ChartData d = BarData(4, 7, 1, 0, 0, 0, 100.0 / 7);
  DrawChart(cs, d);
  const double a = std::cos(50 * (22.0 / 7.0) / 180.0);
  auto top = [&](int i) {
    double m = (i + 0.5) * 2 * 3.1415926 / 7;
    return cs.fb.At(NearestEven(300 + std::cos(m) * 0.8 * 210),
                    NearestEven(240 - std::sin(m) * 0.8 * 210 * a));
  };
  EXPECT_EQ(top(0), 9);
  EXPECT_EQ(top(1), 12);
  EXPECT_EQ(top(6), 9);
}

// A slice too narrow for a fill from inside it (under 0.1 radian) still shows its
// pattern, on the top and on the rim, not the black of the screen behind it.
TEST(PieChart, NarrowSliceShowsItsPattern) {
  ChartScreen cs = MakeScreen(8);
  ChartData d = BarData(4, 10, 1, 0, 0, 0, 70.0 / 8);
  d.values[8] = 1.2f;  // the 9th: 0.075 radian, on the front of the pie
  d.values[9] = 28.8f;
  DrawChart(cs, d);
  const double a = std::cos(50 * (22.0 / 7.0) / 180.0), kPi = 3.1415926;
  const double s = 0.7 * 2 * kPi, m = s + 0.012 * kPi;
  const int x = NearestEven(300 + std::cos(m) * 0.8 * 210);
  const int third = cs.fb.At(NearestEven(300 + std::cos(2.5 * 0.0875 * 2 * kPi) * 0.8 * 210),
                             NearestEven(240 - std::sin(2.5 * 0.0875 * 2 * kPi) * 0.8 * 210 * a));
  ASSERT_NE(third, 0);  // the 3rd slice, of the same pattern, filled as a wide one
  EXPECT_EQ(cs.fb.At(x, NearestEven(240 - std::sin(m) * 0.8 * 210 * a)), third);
  const int rimX = NearestEven(300 + std::cos(m) * 210);
  EXPECT_EQ(cs.fb.At(rimX, NearestEven(240 - std::sin(m) * 210 * a + 21)), third);
}

TEST(PieChart, LongLabelsStayInsideThePicture) {
  struct Case {
    double first;   // the first slice's share decides which side its label stands on
    int x;          // where the label must begin
  } cases[] = {{10, 640 - 2 - 20 * 10}, {190, 2}};
  for (const auto& c : cases) {
    ChartScreen cs = MakeScreen(8);
    ChartData d = BarData(4, 2, 1, 0, 0, 0, 0);
    d.values = {static_cast<float>(c.first), static_cast<float>(200 - c.first)};
    d.category = {"Type", std::string(20, 'L') + "   ", "Other"};
    DrawChart(cs, d);
    const double m = c.first / 200 * 3.1415926, a = std::cos(50 * (22.0 / 7.0) / 180.0);
    const int y = NearestEven(240 - std::sin(m) * 210 * a - 42 * std::sin(m));
    EXPECT_TRUE(TextAt(cs, c.x, y, std::string(20, 'L'), 1.0, 10)) << c.first;
  }
}

TEST(Chart, WildDataNeverCrashesOrHangs) {
  struct Case {
    int kind, items, series, maximum, minimum, step;
    double value;
  } cases[] = {
      {1, 3, 1, 32767, -32768, 1, 1e30},   {2, 2, 9, 100, 0, 25, -1e30},
      {5, 4, 20, 100, 0, 25, 1e30},        {4, 5, 1, 0, 0, 0, 1e30},
      {4, 3, 1, 0, 0, 0, -5},              {1, 500, 1, 100, 0, 25, 50},
      {5, 700, 1, 100, 0, 25, 50},         {2, 50, 50, 100, 0, 25, 50},
      {1, 3, 1, 100, 99, 1, 1e-30},
  };
  for (int code : {8, 4, 2}) {
    for (const auto& c : cases) {
      ChartScreen cs = MakeScreen(code);
      DrawChart(cs, BarData(c.kind, c.items, c.series, c.maximum, c.minimum, c.step, c.value));
      EXPECT_EQ(cs[setting::kPlotLeft], 0);
    }
  }
}

TEST(Chart, UnknownKindDrawsNothing) {
  ChartScreen cs = MakeScreen(8);
  ChartData d = BarData(3, 3, 1, 380, 80, 75, 100);
  DrawChart(cs, d);
  for (uint8_t p : cs.fb.pixels) ASSERT_EQ(p, 0);
}

}  // namespace
