// Reading VLGRPH.DAT and the font files, and what happens with damaged ones.
#include <gtest/gtest.h>

#include "charts/chart.h"
#include "charts/vlgrph.h"
#include "tests/charts/support.h"
#include "tools/mkdata/format_gfn.h"

namespace {

using namespace charts;
using chartstest::ChartText;

TEST(ChartData, OneSeriesInTheCompilersOrder) {
  std::string text = ChartText(1, "Miles", 380, 80, 75, {{120, 340, 95}}, {"Jan", "Feb", "Mar"},
                               "Miles", "Legend", {"."}, "Miles Ridden_1990");
  auto read = ParseChartData(text);
  ASSERT_TRUE(read) << read.message();
  const ChartData& d = *read;
  EXPECT_EQ(d.kind, 1);
  EXPECT_EQ(d.items, 3);
  EXPECT_EQ(d.maximum, 380);
  EXPECT_EQ(d.minimum, 80);
  EXPECT_EQ(d.step, 75);
  EXPECT_FLOAT_EQ(d.Value(1, 0), 340);
  EXPECT_EQ(d.category, (std::vector<std::string>{"Miles", "Jan", "Feb", "Mar"}));
  EXPECT_TRUE(d.legend.empty());  // read and dropped
  EXPECT_EQ(d.title, "Miles Ridden_1990");
}

TEST(ChartData, TwoSeriesAndThePieTitle) {
  auto d = ParseChartData(ChartText(2, "Miles", 100, 0, 25, {{1, 2}, {3, 4}}, {"Jan", "Feb"}, "",
                                    "Legend", {"Actual Miles", "Mileage Goal"}, "T"));
  ASSERT_TRUE(d) << d.message();
  EXPECT_FLOAT_EQ(d->Value(0, 1), 3);
  EXPECT_FLOAT_EQ(d->Value(1, 1), 4);
  EXPECT_EQ(d->legend, (std::vector<std::string>{"Legend", "Actual Miles", "Mileage Goal"}));
  auto pie = ParseChartData(ChartText(4, "Miles", 0, 0, 0, {{30, 10, 60}}, {"A", "B", "C"}, "Miles",
                                      "L", {"."}, "Rides"));
  ASSERT_TRUE(pie) << pie.message();
  EXPECT_EQ(pie->title, "Rides_Miles");
}

TEST(ChartData, DamagedFilesAreRefusedWithAReason) {
  const std::string good = ChartText(1, "Miles", 380, 80, 75, {{120, 340, 95}},
                                     {"Jan", "Feb", "Mar"}, "Miles", "Legend", {"."}, "Title");
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {
      {"empty", "", "ends early"},
      {"truncated in the labels", good.substr(0, good.find("Feb")), "ends early"},
      {"count larger than the lines", "1\r\nMiles\r\n500\r\n1\r\n10\r\n0\r\n5\r\n 1 \r\n",
       "ends early"},
      {"kind not a number", "bar\r\n" + good.substr(3), "not a number"},
      {"value not a number", "1\r\nM\r\n1\r\n1\r\n10\r\n0\r\n5\r\n 12 miles\r\n", "not a number"},
      {"item count 0", "1\r\nMiles\r\n0\r\n1\r\n10\r\n0\r\n5\r\n", "item count"},
      {"infinite value", "1\r\nM\r\n1\r\n1\r\n10\r\n0\r\n5\r\ninf\r\nM\r\nJ\r\nL\r\n.\r\nT\r\n",
       "not a number"},
      {"value past single precision",
       "1\r\nM\r\n1\r\n1\r\n10\r\n0\r\n5\r\n1e39\r\nM\r\nJ\r\nL\r\n.\r\nT\r\n", "out of range"},
      {"huge count", "1\r\nMiles\r\n99999\r\n1\r\n10\r\n0\r\n5\r\n", "out of range"},
  };
  for (const auto& c : cases) {
    auto read = ParseChartData(c.text);
    ASSERT_FALSE(read) << c.name;
    EXPECT_NE(read.message().find(c.reason), std::string::npos) << c.name << ": " << read.message();
  }
}

TEST(ChartData, KindOutsideTheChartsReadsOnlyTheHeader) {
  for (int kind : {0, 3, 6, -1}) {
    auto d = ParseChartData(std::to_string(kind) + "\r\nM\r\n5\r\n1\r\n10\r\n0\r\n5\r\n");
    ASSERT_TRUE(d) << kind << d.message();
    EXPECT_EQ(d->kind, kind);
  }
}

TEST(ChartData, EmptyValueAxisIsRefused) {
  struct Case {
    int kind, maximum, minimum, step;
    bool ok;
  } cases[] = {{1, 380, 80, 75, true}, {1, 80, 80, 0, false}, {5, 20, 12, 0, false},
               {2, 10, 20, 5, false},  {1, 20, 12, 10, false}, {4, 0, 0, 0, true}};
  for (const auto& c : cases) {
    ChartData d;
    d.kind = c.kind, d.maximum = c.maximum, d.minimum = c.minimum, d.step = c.step;
    EXPECT_EQ(exchange::CheckChartData(d).ok(), c.ok) << c.kind << " " << c.maximum << " " << c.minimum;
  }
}

TEST(Prepare, MissingFilesGiveAMessage) {
  testdir::TempDir dir;
  ChartScreen cs;
  auto prepared = PrepareChart(cs, 8);
  ASSERT_FALSE(prepared);
  EXPECT_NE(prepared.message().find("EGA.GFN"), std::string::npos) << prepared.message();
  chartstest::WriteFonts(dir.path());
  prepared = PrepareChart(cs, 8);
  ASSERT_FALSE(prepared);
  EXPECT_NE(prepared.message().find("VLGRPH.DAT: the file is missing"), std::string::npos)
      << prepared.message();
  testdir::WriteFile(dir.path() / "vlgrph.dat",
                        ChartText(1, "Miles", 80, 80, 0, {{1}}, {"Jan"}, "M", "L", {"."}, "T"));
  prepared = PrepareChart(cs, 8);  // the name's case does not matter
  ASSERT_FALSE(prepared);
  EXPECT_NE(prepared.message().find("value axis"), std::string::npos) << prepared.message();
}

TEST(Font, SourcesCompileAndStayWithinTheCell) {
  for (std::string name : {"EGA.GFN", "CGA.GFN"}) {
    const Font& font = chartstest::SourceFont(name);
    // At size 1.0 the advance is 12 pixels on the 640-pixel screens and 10 (8 for the pie)
    // on the 320-pixel screen.
    const int cell = name == "EGA.GFN" ? 12 : 8;
    for (int g = 0; g < kGlyphCount; ++g) {
      const auto& data = font.glyphs[g];
      if (g > 0) {
        EXPECT_FALSE(data.empty()) << name << " " << g + 32;
      }
      int maxX = 0, maxY = 0;
      for (size_t i = 0; i + 1 < data.size(); i += 2)
        for (uint8_t b : {data[i], data[i + 1]}) maxX = std::max(maxX, b % 16), maxY = std::max(maxY, b / 16);
      EXPECT_LT(maxX + 1, cell) << name << " " << g + 32;
      EXPECT_LE(maxY + 1, cell) << name << " " << g + 32;
    }
  }
}

TEST(Font, DumpCompilesBackToTheSameBytes) {
  std::string source = testdir::ReadFile(std::string(VLTR_SOURCE_DIR) + "/data/fonts/EGA.GFN.txt");
  auto bytes = mkdata::CompileFont(source);
  ASSERT_TRUE(bytes) << bytes.message();
  auto text = mkdata::DumpFont(*bytes);
  ASSERT_TRUE(text) << text.message();
  auto again = mkdata::CompileFont(*text);
  ASSERT_TRUE(again) << again.message();
  EXPECT_EQ(*bytes, *again);
  // A font whose boxes are no picture dumps as boxes and still comes back the same.
  Font f;
  f.recordLength = 12;
  f.glyphs[33] = {0x00, 0x22, 0x11, 0x33, 0x05};  // overlapping boxes and an odd byte
  std::vector<uint8_t> image = FontImage(f);
  text = mkdata::DumpFont(image);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("box 0 0 2 2"), std::string::npos);
  again = mkdata::CompileFont(*text);
  ASSERT_TRUE(again) << again.message();
  EXPECT_EQ(image, *again);
}

TEST(Font, DamagedFilesAreRefused) {
  Font f;
  f.recordLength = 10;
  std::vector<uint8_t> image = FontImage(f);
  auto good = ParseFont(image);
  EXPECT_TRUE(good) << good.message();
  auto bad = image;
  bad[10 * 5] = 200;  // a glyph length past its record
  auto refused = ParseFont(bad);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.message().find("character 36"), std::string::npos) << refused.message();
  bad = image;
  bad.resize(image.size() - 1);
  EXPECT_FALSE(ParseFont(bad));
  bad = image;
  bad[0] = 'x';
  EXPECT_FALSE(ParseFont(bad));
  bad = image;
  bad[0] = ' ', bad[1] = '0';
  EXPECT_FALSE(ParseFont(bad));
}

TEST(Font, SourceErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"char 31\nend\n", "line 1"},
      {"char 65\n##\nend\nchar 65\nend\n", "given twice"},
      {"char 65\n#x#\nend\n", "line 2"},
      {"char 65\n##\n", "without end"},
      {"record 3\nchar 65\n#.#.#.#\nend\n", "more than its record"},
      {"char 65\nbox 0 0 16 1\nend\n", "0 to 15"},
  };
  for (const auto& c : cases) {
    auto f = CompileFontText(c.text);
    ASSERT_FALSE(f) << c.text;
    EXPECT_NE(f.message().find(c.reason), std::string::npos) << c.text << ": " << f.message();
  }
}

TEST(Font, GlyphBoxesScaleWithSizeAndStroke) {
  Font f;
  f.recordLength = 4;
  f.glyphs['I' - 32] = {0x00, 0x40};  // a box from (0, 0) to (0, 4)
  Framebuffer fb = MakeFramebuffer(GraphicsMode::kVga640x480x16);
  DrawGlyph(fb, f, 10, 10, 'I' - 31, 15, 2.1, false);
  // Corner (0, 8) after 4 x 2.1 = 8.4; stroke widening 2.
  for (int y = 10; y <= 20; ++y)
    for (int x = 10; x <= 12; ++x) EXPECT_EQ(fb.At(x, y), 15) << x << "," << y;
  EXPECT_EQ(fb.At(13, 10), 0);
  EXPECT_EQ(fb.At(10, 21), 0);
  DrawGlyph(fb, f, 100, 10, 0, 15, 1.0, false);  // no glyph below 32
  DrawGlyph(fb, f, 100, 10, 96, 15, 1.0, false);  // nor above 126
  EXPECT_EQ(fb.At(100, 10), 0);
}

}  // namespace
