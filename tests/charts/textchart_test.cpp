// The text chart read back as a rider reads it: every word and number as text, and each
// bar's length in eighths of a cell checked against its value on the axis shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "charts/textchart.h"
#include "tests/charts/support.h"
#include "tests/support/files.h"

namespace {

using charts::ChartData;
using charts::TextGrid;

ChartData Fixture(const std::string& name) {
  const std::string text =
      testdir::ReadFile(std::filesystem::path(VLTR_SOURCE_DIR) / "tests/charts/fixtures" / name);
  auto data = charts::ParseChartData(text);
  EXPECT_TRUE(data) << name << ": " << data.message();
  return data ? *data : ChartData{};
}

TextGrid Layout(const ChartData& data, int cols = 80, int rows = 25, bool colour = true) {
  static const charts::ChartScreen cs = chartstest::MakeScreen(8);
  return charts::LayoutTextChart(cs, data, cols, rows, {colour});
}

std::string Screen(const TextGrid& g) {
  std::string s;
  for (int r = 1; r <= g.Rows(); ++r) s += g.RowText(r) + "\n";
  return s;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The grid row that holds text (0 when none).
int RowOf(const TextGrid& g, const std::string& text) {
  for (int r = 1; r <= g.Rows(); ++r)
    if (g.RowText(r).find(text) != std::string::npos) return r;
  return 0;
}

// Eighths a cell shows of a bar growing up (lower blocks) or across (left blocks).
int UpEighths(char32_t ch) {
  if (ch == U'\u2588' || ch == U'\u2592' || ch == U'\u2593' || ch == U'\u2591') return 8;
  return ch > U'\u2580' && ch < U'\u2588' ? static_cast<int>(ch - U'\u2580') : 0;
}
int AcrossEighths(char32_t ch) {
  if (ch == U'\u2588' || ch == U'\u2592' || ch == U'\u2593' || ch == U'\u2591') return 8;
  return ch > U'\u2588' && ch < U'\u2590' ? static_cast<int>(U'\u2590' - ch) : 0;
}

// The value axis as shown: the baseline row (the one with the corner) stands for the
// minimum, the row of the maximum's number for the maximum.
struct ShownAxis {
  int baseline = 0, plotRows = 0;
};
ShownAxis ReadAxis(const TextGrid& g, const ChartData& d) {
  ShownAxis a;
  for (int r = 1; r <= g.Rows(); ++r)
    if (g.RowText(r).find("\u2514") != std::string::npos) a.baseline = r;
  const std::string top = std::to_string(d.maximum);
  for (int r = 1; r < a.baseline; ++r) {
    const std::string row = g.RowText(r);
    const size_t first = row.find_first_not_of(' ');
    if (first != std::string::npos && row.compare(first, top.size() + 4, top + " \u2524") == 0) {
      a.plotRows = a.baseline - r;
      break;
    }
  }
  return a;
}

int Expected(double v, const ChartData& d, int cells) {
  v = std::min<double>(std::max<double>(v, d.minimum), d.maximum);
  return static_cast<int>(std::lround((v - d.minimum) / (d.maximum - d.minimum) * cells * 8));
}

// The bars from left to right: runs of columns of one height and colour.
std::vector<int> VerticalBars(const TextGrid& g, int baseline) {
  std::vector<int> bars;
  int lastE = 0, lastFg = -2;
  for (int c = 1; c <= g.Cols(); ++c) {
    int e = 0;
    for (int r = baseline - 1; r >= 1; --r) {
      const int k = UpEighths(g.At(r, c).ch);
      e += k;
      if (k < 8) break;
    }
    const int fg = g.At(baseline - 1, c).fg;
    if (e > 0 && (e != lastE || fg != lastFg)) bars.push_back(e);
    lastE = e, lastFg = e > 0 ? fg : -2;
  }
  return bars;
}

TEST(TextChart, EveryWordAndNumberIsText) {
  struct Case {
    const char* fixture;
    std::vector<std::string> texts;
  } cases[] = {
      {"bar1.dat", {"Miles Ridden in", "the year 1990", "380", "305", "230", "155", "80", "Miles"}},
      {"bar2.dat", {"Miles vs Goal", "1990", "440", "330", "220", "110", "0", "Miles and goal",
                    "Actual Miles", "Mileage Goal"}},
      {"pie4.dat", {"Miles by type of ride", "45.5", "30", "15.5", "9", "45.5%", "30.0%", "15.5%",
                    "9.0%", "Total", "100"}},
      {"line.dat", {"Avg Speed for", "River Loop", "20", "18", "16", "14", "12", "14.2", "15.8",
                    "17.9", "16.1", "15", "17.3", "Avg Speed", "Ride"}},
  };
  for (const auto& c : cases) {
    const ChartData d = Fixture(c.fixture);
    for (auto [cols, rows] : {std::pair{80, 25}, std::pair{132, 43}}) {
      const TextGrid g = Layout(d, cols, rows);
      const std::string screen = Screen(g);
      std::vector<std::string> texts = c.texts;
      for (size_t k = 1; k < d.category.size(); ++k) texts.push_back(Trimmed(d.category[k]));
      for (const auto& t : texts)
        EXPECT_NE(screen.find(t), std::string::npos) << c.fixture << " " << cols << ": " << t << "\n" << screen;
      // The key line says what the keys do, and nothing stands beside it.
      EXPECT_EQ(Trimmed(g.RowText(rows)), " P prints the chart, any other key returns to vltrlog");
    }
  }
}

TEST(TextChart, BarsReachTheirValuesOnTheAxis) {
  for (const char* name : {"bar1.dat", "bar2.dat"}) {
    const ChartData d = Fixture(name);
    for (auto [cols, rows] : {std::pair{80, 25}, std::pair{120, 40}}) {
      const TextGrid g = Layout(d, cols, rows);
      const ShownAxis axis = ReadAxis(g, d);
      ASSERT_GT(axis.plotRows, 0) << name << "\n" << Screen(g);
      std::vector<int> expected;
      for (int i = 0; i < d.items; ++i)
        for (int j = 0; j < d.series; ++j) expected.push_back(Expected(d.Value(i, j), d, axis.plotRows));
      EXPECT_EQ(VerticalBars(g, axis.baseline), expected) << name << " " << cols << "\n" << Screen(g);
    }
  }
}

TEST(TextChart, AWiderAndTallerTerminalIsUsed) {
  const ChartData d = Fixture("bar2.dat");
  const TextGrid small = Layout(d), large = Layout(d, 160, 50);
  EXPECT_EQ(large.Cols(), 160);
  EXPECT_EQ(large.Rows(), 50);
  EXPECT_GT(ReadAxis(large, d).plotRows, ReadAxis(small, d).plotRows);
  bool pastEighty = false;
  for (int c = 100; c <= 160; ++c) pastEighty |= UpEighths(large.At(ReadAxis(large, d).baseline - 1, c).ch) > 0;
  EXPECT_TRUE(pastEighty) << Screen(large);
  // Never smaller than the text screen.
  EXPECT_EQ(Layout(d, 40, 10).Cols(), 80);
}

TEST(TextChart, LongLabelsLieBesideBarsDrawnAcross) {
  const ChartData d = Fixture("routes.dat");
  const TextGrid g = Layout(d);
  const std::string screen = Screen(g);
  // The axis numbers under the bars, the step's ticks between.
  const int axisRow = RowOf(g, "\u2514");
  ASSERT_GT(axisRow, 0) << screen;
  for (const char* n : {"0", "100", "200", "300"})
    EXPECT_NE(g.RowText(axisRow + 1).find(n), std::string::npos) << n << "\n" << screen;
  // The axis column and the first bar cell; the plot's width from where 300 stands.
  int axisCol = 0;
  for (int c = 1; c <= g.Cols() && !axisCol; ++c)
    if (g.At(axisRow, c).ch == U'\u2514') axisCol = c;
  int plotCols = 0;
  for (int c = g.Cols(); c > axisCol && !plotCols; --c)
    if (g.At(axisRow, c).ch == U'\u2534') plotCols = c - axisCol;
  ASSERT_GT(plotCols, 0) << screen;
  for (int i = 0; i < d.items; ++i) {
    const std::string label = Trimmed(d.category[i + 1]);
    const int row = RowOf(g, label.substr(0, 8));
    ASSERT_GT(row, 0) << label << "\n" << screen;
    int e = 0;
    for (int c = axisCol + 1; c <= g.Cols(); ++c) {
      const int k = AcrossEighths(g.At(row, c).ch);
      e += k;
      if (k < 8) break;
    }
    EXPECT_EQ(e, d.Value(i, 0) > 0 ? Expected(d.Value(i, 0), d, plotCols) : 0) << label << "\n" << screen;
    // Whole where it fits, else shortened with the mark.
    if (static_cast<int>(label.size()) > axisCol - 2)
      EXPECT_NE(g.RowText(row).find("\u2026"), std::string::npos) << label;
    else
      EXPECT_NE(g.RowText(row).find(label), std::string::npos) << label;
  }
}

TEST(TextChart, LabelsTooLongForTheirSlotsAreShortenedWithAMark) {
  ChartData d = Fixture("bar2.dat");  // 24 bars: too many rows to lie across
  for (size_t k = 1; k < d.category.size(); ++k) d.category[k] = "Month number " + std::to_string(k);
  const TextGrid g = Layout(d);
  const ShownAxis axis = ReadAxis(g, d);
  const std::string labels = g.RowText(axis.baseline + 1);
  EXPECT_NE(labels.find("Mont\u2026"), std::string::npos) << Screen(g);
  EXPECT_EQ(labels.find("Month number"), std::string::npos);
}

TEST(TextChart, PieSharesAreATableWithProportionalBars) {
  const ChartData d = Fixture("pie4.dat");
  const TextGrid g = Layout(d);
  double total = 0;
  for (float v : d.values) total += v;
  std::vector<int> eighths;
  for (int i = 0; i < d.items; ++i) {
    const int row = RowOf(g, Trimmed(d.category[i + 1]));
    ASSERT_GT(row, 0);
    int e = 0;
    for (int c = 1; c <= g.Cols(); ++c) e += AcrossEighths(g.At(row, c).ch);
    eighths.push_back(e);
  }
  // The first (largest) bar fixes the scale; the others are their share of it, to an eighth.
  for (int i = 0; i < d.items; ++i)
    EXPECT_NEAR(eighths[i], eighths[0] * d.values[i] / d.values[0], 1.0) << i << "\n" << Screen(g);
  EXPECT_GT(eighths[0], 8 * 20);  // a bar as long as the room allows, not a token
}

// The word of the row that covers column col (from 1), or "".
std::string WordAt(const TextGrid& g, int row, int col) {
  auto blank = [&](int c) { return c < 1 || c > g.Cols() || g.At(row, c).ch == U' '; };
  if (blank(col)) return "";
  int a = col, b = col;
  while (!blank(a - 1)) --a;
  while (!blank(b + 1)) ++b;
  std::string w;
  for (int c = a; c <= b; ++c) w += static_cast<char>(g.At(row, c).ch);
  return w;
}

// Each bar's value stands where the bar ends: above a bar that grows up, after one that
// grows across.
TEST(TextChart, BarValuesStandAtTheirBarsEnds) {
  {
    const ChartData d = Fixture("bar1.dat");
    const TextGrid g = Layout(d);
    const ShownAxis axis = ReadAxis(g, d);
    const std::string labels = g.RowText(axis.baseline + 1);
    for (int i = 0; i < d.items; ++i) {
      const std::string label = Trimmed(d.category[i + 1]);
      const int col = static_cast<int>(labels.find(label)) + 1 + static_cast<int>(label.size()) / 2;
      int row = axis.baseline - 1;
      while (row > 1 && UpEighths(g.At(row, col).ch) > 0) --row;
      EXPECT_EQ(WordAt(g, row, col), charts::ValueText(d.values[i])) << label << "\n" << Screen(g);
    }
  }
  {
    const ChartData d = Fixture("routes.dat");  // long labels: bars across
    const TextGrid g = Layout(d);
    for (int i = 0; i < d.items; ++i) {
      const std::string label = Trimmed(d.category[i + 1]);
      const std::string row = Trimmed(g.RowText(RowOf(g, label)));
      const std::string last = row.substr(row.rfind(' ') + 1);
      if (d.values[i] > 0) EXPECT_EQ(last, charts::ValueText(d.values[i])) << label << "\n" << Screen(g);
      else EXPECT_TRUE(row.ends_with("\u2502")) << label;  // no bar, no value: the axis line
    }
  }
}

// The chart data of a pie holds shares: each row shows its item's share once, as a share,
// and no column claims the share is a count of miles or rides.
TEST(TextChart, PieShowsEachShareOnceAsAShare) {
  const ChartData d = Fixture("pie4.dat");
  const TextGrid g = Layout(d);
  const int heading = RowOf(g, "Share");
  ASSERT_GT(heading, 0) << Screen(g);
  EXPECT_EQ(g.RowText(heading).find(d.measureCaption), std::string::npos) << Screen(g);
  const char* shares[] = {"45.5%", "30.0%", "15.5%", "9.0%"};
  for (int i = 0; i < d.items; ++i) {
    const std::string label = Trimmed(d.category[i + 1]);
    std::string row = g.RowText(RowOf(g, label));
    row.erase(0, row.find(label) + label.size());
    std::vector<std::string> numbers;
    for (size_t p = row.find_first_of("0123456789"); p != std::string::npos;) {
      const size_t end = row.find_first_not_of("0123456789.%", p);
      numbers.push_back(row.substr(p, end - p));
      p = end == std::string::npos ? end : row.find_first_of("0123456789", end);
    }
    EXPECT_EQ(numbers, std::vector<std::string>{shares[i]}) << label << "\n" << Screen(g);
  }
}

// One line, and three whose axis goes below 0 (fitness, fatigue and form): every point,
// those below 0 too, at its value.
TEST(TextChart, LinePointsStandAtTheirValues) {
  for (const char* fixture : {"line.dat", "fitness.dat"}) {
    SCOPED_TRACE(fixture);
    const ChartData d = Fixture(fixture);
    const TextGrid g = Layout(d);
    const ShownAxis axis = ReadAxis(g, d);
    ASSERT_GT(axis.plotRows, 0) << Screen(g);
    const std::string labels = g.RowText(axis.baseline + 1);
    for (int j = 0; j < d.series; ++j)
      for (int i = 0; i < d.items; ++i) {
        // The point's dot row from the bottom of the plot, 4 dots a cell.
        const double v = d.Value(i, j);
        const int y = static_cast<int>(std::lround((v - d.minimum) / (d.maximum - d.minimum) * (4 * axis.plotRows - 1)));
        const int row = axis.baseline - 1 - y / 4, dot = 3 - y % 4;  // dot row in the cell from the top
        const uint8_t bits[4] = {0x09, 0x12, 0x24, 0xC0};             // either dot of that row
        // Under the label's columns (the labels are centred on their points).
        const std::string label = Trimmed(d.category[i + 1]);
        std::u32string row32;
        for (int c = 1; c <= g.Cols(); ++c) row32 += g.At(axis.baseline + 1, c).ch;
        const size_t at = row32.find(std::u32string(label.begin(), label.end()));
        ASSERT_NE(at, std::u32string::npos) << label;
        bool found = false;
        for (int c = static_cast<int>(at) + 1; c <= static_cast<int>(at + label.size()); ++c) {
          const char32_t ch = g.At(row, c).ch;
          found |= ch >= 0x2800 && ch <= 0x28FF && ((ch - 0x2800) & bits[dot]);
        }
        EXPECT_TRUE(found) << label << " " << v << "\n" << Screen(g);
        // The value written under its label, in the series' row.
        EXPECT_NE(g.RowText(axis.baseline + 2 + j).find(charts::ValueText(v)), std::string::npos) << v;
      }
    EXPECT_FALSE(labels.empty());
  }
}

TEST(TextChart, ColoursFromThePaletteOrPatternsWithout) {
  const ChartData d = Fixture("bar2.dat");
  const TextGrid colour = Layout(d), plain = Layout(d, 80, 25, false);
  const int baseline = ReadAxis(colour, d).baseline;
  std::set<int> colours;
  std::set<char32_t> fills;
  for (int c = 1; c <= 80; ++c) {
    if (UpEighths(colour.At(baseline - 1, c).ch) == 8) colours.insert(colour.At(baseline - 1, c).fg);
    if (UpEighths(plain.At(baseline - 1, c).ch) == 8) fills.insert(plain.At(baseline - 1, c).ch);
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(plain.At(r, c).fg, charts::kDefaultColour);
  }
  // The two series in the picture's first two bar colours; without colours two fills.
  EXPECT_EQ(colours, (std::set<int>{9, 12}));
  EXPECT_EQ(fills.size(), 2u);
  EXPECT_NE(Screen(plain).find("\u2592\u2592 Mileage Goal"), std::string::npos) << Screen(plain);
  // Words stay in the terminal's own colours, readable on its background.
  const int row = RowOf(colour, "Jan");
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(colour.At(row, c).fg, charts::kDefaultColour);
}

TEST(TextChart, EscapesUseTheColourDepthAsked) {
  const ChartData d = Fixture("bar1.dat");
  const TextGrid g = Layout(d);
  const auto palette = chartstest::MakeScreen(8).fb;
  struct Case {
    charts::ColourDepth depth;
    const char* present;
    const char* absent;
  } cases[] = {{charts::ColourDepth::k256, "\x1b[38;5;", "\x1b[38;2;"},
               {charts::ColourDepth::kTrue, "\x1b[38;2;85;85;255m", "\x1b[38;5;"},
               {charts::ColourDepth::kNone, "\u2588", "\x1b[38;"}};
  for (const auto& c : cases) {
    const std::string out = charts::EncodeTextGrid(g, charts::Palette(palette), c.depth);
    EXPECT_NE(out.find(c.present), std::string::npos) << static_cast<int>(c.depth);
    EXPECT_EQ(out.find(c.absent), std::string::npos) << static_cast<int>(c.depth);
    EXPECT_NE(out.find("\x1b[25;1H"), std::string::npos);  // every row placed
  }
}

// Under a locale that is not UTF-8 each chart goes out in ASCII alone: bars as #, lines as
// dots, the axes as - | +.
TEST(TextChart, InASCIIWhereTheLocaleHasNoUnicode) {
  const auto palette = chartstest::MakeScreen(8).fb;
  for (const char* file : {"bar1.dat", "pie.dat", "line.dat"}) {
    SCOPED_TRACE(file);
    const std::string out =
        charts::EncodeTextGrid(Layout(Fixture(file)), charts::Palette(palette), charts::ColourDepth::k256, true);
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) > 127; }), 0);
    EXPECT_NE(out.find_first_of("#.*"), std::string::npos);
  }
}

}  // namespace

namespace {

TEST(TextChart, WildDataNeverCrashesOrHangs) {
  struct Case {
    int kind, items, series, maximum, minimum, step;
    double value;
  } cases[] = {
      {1, 3, 1, 32767, -32768, 1, 1e30},   {2, 2, 9, 100, 0, 25, -1e30},
      {5, 4, 20, 100, 0, 25, 1e30},        {4, 5, 1, 0, 0, 0, 1e30},
      {4, 3, 1, 0, 0, 0, -5},              {1, 500, 1, 100, 0, 25, 50},
      {5, 700, 1, 100, 0, 25, 50},         {2, 50, 50, 100, 0, 25, 50},
      {1, 3, 1, 100, 99, 1, 1e-30},        {4, 60, 1, 0, 0, 0, 2},
  };
  for (const auto& c : cases) {
    ChartData d;
    d.kind = c.kind, d.items = c.items, d.series = c.series;
    d.maximum = c.maximum, d.minimum = c.minimum, d.step = c.step;
    d.values.assign(static_cast<size_t>(c.items) * c.series, static_cast<float>(c.value));
    d.category.assign(static_cast<size_t>(c.items) + 1, std::string(40, 'L'));
    d.legend.assign(static_cast<size_t>(c.series) + 1, std::string(40, 'N'));
    d.title = std::string(200, 'T') + "_" + std::string(200, '_');
    for (auto [cols, rows] : {std::pair{80, 25}, std::pair{200, 60}})
      for (bool colour : {true, false}) {
        const TextGrid g = Layout(d, cols, rows, colour);
        EXPECT_NE(g.RowText(rows).find("returns to vltrlog"), std::string::npos) << c.kind << " " << c.items;
      }
  }
}

}  // namespace
