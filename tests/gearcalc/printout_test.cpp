#include "gearcalc/printout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/cp437.h"
#include "services/errortrap.h"
#include "services/printer.h"
#include "console/screen.h"
#include "tests/support/headless_console.h"
#include "tests/support/temp_dir.h"

namespace gearcalc {
namespace {

namespace fs = std::filesystem;

using testdir::ReadFile;

std::string Fixture(const char* name) {
  return ReadFile(fs::path(VLTR_SOURCE_DIR) / "tests/gearcalc/fixtures" / name);
}

// Line by line, shown as UTF-8, so a difference names its line.
void ExpectSamePages(const std::string& actual, const std::string& expected) {
  std::vector<std::string> a = PrintoutLines(actual), e = PrintoutLines(expected);
  for (size_t i = 0; i < std::max(a.size(), e.size()); ++i) {
    std::string al = i < a.size() ? console::Cp437ToUtf8(a[i]) : "<none>";
    std::string el = i < e.size() ? console::Cp437ToUtf8(e[i]) : "<none>";
    EXPECT_EQ(al, el) << "line " << i + 1;
  }
  EXPECT_TRUE(actual == expected) << "the bytes differ";
}

GearSet RoadSet(const char* markBad) {
  GearSet s;
  s.titles = {" Road", "Bike ", "52/42"};
  s.chainringCount = 2;
  s.cogCount = 6;
  s.wheelDiameter = 27;
  s.cadence = 90;
  s.markBadCombinations = markBad;
  s.chainrings = {52, 42, 0, 0, 0};
  s.cogs = {13, 15, 17, 19, 21, 23, 0, 0, 0, 0};
  return s;
}

// The screen as the calculator leaves it: the grid, the teeth fields inside it, a double line
// of the form's background on row 18 and some other table shown last.
class PrintoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::StartHeadlessConsole("");
    console::Screen() = console::ScreenBuffer{};
  }
  GearTables Prepare(GearSet& s) {
    SortTeeth(s);
    DrawGrid(s.chainringCount, s.cogCount);
    for (int r = 1; r <= s.chainringCount; ++r)
      Put(3, 7 * r + 40, std::to_string(s.chainrings[r - 1]));
    for (int c = 1; c <= s.cogCount; ++c) Put(2 * c + 3, 42, std::to_string(s.cogs[c - 1]));
    Put(18, 6, std::string(29, '\xCD'));
    GearTables t = ComputeGearTables(s);
    ShowTable(GearTable::kMilesPerHour, t);
    return t;
  }
  static void Put(int row, int col, const std::string& text) {
    console::Locate(row, col);
    console::PrintColored(text, console::kKeepColour);
  }
};

TEST_F(PrintoutTest, RoadSetPagesByteForByte) {
  struct Case {
    const char* markBad;
    bool ibm;
    const char* fixture;
  } cases[] = {
      {"Y", false, "road_plain_y.prn"},
      {"Y", true, "road_ibm_y.prn"},
      {"N", false, "road_plain_n.prn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    SetUp();
    GearSet s = RoadSet(c.markBad);
    GearTables t = Prepare(s);
    ExpectSamePages(GearPrintout(s, t, c.ibm), Fixture(c.fixture));
    // The gear inch table is on the screen again.
    EXPECT_EQ(console::ReadScreenText(19, 7, 27), "      Gear Inch Table      ");
  }
}

TEST_F(PrintoutTest, PlainModeNeverWritesAByteAbove127) {
  GearSet s = RoadSet("Y");
  s.titles = {"Caf\x82", "\xDB\xB2", "\xC9\xCD\xBB"};  // letters and frames of code page 437
  GearTables t = Prepare(s);
  Put(23, 6, "\xC8\xCD\xBC \x10\x11 \xFE");
  std::string out = GearPrintout(s, t, false);
  for (unsigned char ch : out) ASSERT_LT(ch, 128);
  // Every line ends with CR LF, and there is no bare line feed.
  size_t lf = 0, crlf = 0;
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i] == '\n') {
      ++lf;
      if (i > 0 && out[i - 1] == '\r') ++crlf;
    }
  EXPECT_EQ(lf, crlf);
  EXPECT_EQ(out.substr(out.size() - 3), "\f\r\n");
}

TEST_F(PrintoutTest, EmptyTitlesGiveTheNarrowestBox) {
  GearSet s = RoadSet("Y");
  s.titles = {"", "  ", ""};
  EXPECT_EQ(GraphTitle(s), "---Gear Inch Graph");
  GearTables t = Prepare(s);
  std::vector<std::string> lines = PrintoutLines(GearPrintout(s, t, false));
  const std::string indent(25, ' ');  // INT((80 - 29) / 2)
  EXPECT_EQ(lines[1], indent + "+" + std::string(29, '-') + "+");
  EXPECT_EQ(lines[5], indent + "|     ---Gear Inch Table      |");
  // Page 1's table indent: 25 + (29 - 14) / 2 = 7.5, halves to even: 8.
  EXPECT_EQ(lines[9].substr(0, 35), std::string(33, ' ') + "  ");
  EXPECT_EQ(lines[9][35], '+');
}

TEST(PrintoutTitles, OnlyTheEndingBecomesTable) {
  GearSet s;
  s.titles = {"Graphite", "Frame", ""};
  EXPECT_EQ(GraphTitle(s), "Graphite-Frame--Gear Inch Graph");
  EXPECT_EQ(TableTitle(s), "Graphite-Frame--Gear Inch Table");
}

TEST_F(PrintoutTest, ZeroTeethAndOneDigitTeethKeepTheirBars) {
  GearSet s = RoadSet("Y");
  s.cogCount = 2;
  s.cogs = {9, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // a second cog left empty: a zero gear
  GearTables t = Prepare(s);
  std::vector<std::string> lines = PrintoutLines(GearPrintout(s, t, false));
  auto has = [&](const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
  };
  // 52 / 9 x 27 = 156: 78 characters, one column short of the ruler with a one-digit cog.
  EXPECT_TRUE(has(" 52x9 +" + std::string(76, '-') + "O"));
  EXPECT_TRUE(has(" 52x0 +O"));
}

class PrintoutFilesTest : public PrintoutTest {
 protected:
  void SetUp() override {
    PrintoutTest::SetUp();
    services::InstallErrorTrap({services::TrapPolicy::kContinueNotDone});
  }
  void TearDown() override { ::unsetenv("VLTR_LPT1"); }
  testdir::TempDir temp_;
  const fs::path& dir_ = temp_.path();
};

TEST_F(PrintoutFilesTest, APrintoutNeverGoesOverAFileOfTheLogbook) {
  GearSet s = RoadSet("Y");
  GearTables t = Prepare(s);
  std::ofstream("VLTRGC.DAT") << "gear sets";
  console::StartHeadlessConsole("Space");
  EXPECT_FALSE(WritePrintoutToFile("vltrgc.dat", GearPrintout(s, t, true)));
  EXPECT_EQ(ReadFile(dir_ / "VLTRGC.DAT"), "gear sets");
  EXPECT_NE(console::ScreenText().find("VLTRGC.DAT is one of the logbook's own files"), std::string::npos)
      << console::ScreenText();
}

TEST_F(PrintoutFilesTest, FileIsCreatedEmptyAndPrinterIsAppendedTo) {
  GearSet s = RoadSet("Y");
  GearTables t = Prepare(s);
  const std::string pages = GearPrintout(s, t, true);

  const fs::path file = dir_ / "gears.txt";
  std::ofstream(file) << "old contents that must go\r\n";
  ASSERT_TRUE(WritePrintoutToFile(file.string(), pages));
  EXPECT_TRUE(ReadFile(file) == pages);

  const fs::path printer = dir_ / "printer.out";
  ::setenv("VLTR_LPT1", printer.c_str(), 1);
  ASSERT_TRUE(services::PrinterReady(1));
  ASSERT_TRUE(WritePrintoutToPrinter1(pages));
  ASSERT_TRUE(WritePrintoutToPrinter1(pages));
  EXPECT_TRUE(ReadFile(printer) == pages + pages);

  // A printer command that cannot be started is not ready, and nothing counts as printed.
  ::setenv("VLTR_LPT1", "|vltr-no-such-printer -o raw", 1);
  EXPECT_FALSE(services::PrinterReady(1));
  EXPECT_FALSE(WritePrintoutToPrinter1(pages));
  // A command receives the printout on its standard input.
  const fs::path piped = dir_ / "piped.out";
  ::setenv("VLTR_LPT1", ("|/usr/bin/dd status=none of=" + piped.string()).c_str(), 1);
  ASSERT_TRUE(WritePrintoutToPrinter1(pages));
  EXPECT_TRUE(ReadFile(piped) == pages);
}

}  // namespace
}  // namespace gearcalc
