// vlgrph end to end: the real program, headless, in a scratch logbook whose vltrlog is a
// stand-in that records that it was started.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "charts/graphics/image.h"
#include "charts/printout.h"
#include "charts/vlgrph.h"
#include "tests/support/headless_console.h"
#include "tests/support/logbook.h"
#include "tests/charts/support.h"

namespace {

namespace fs = std::filesystem;
using testdir::ReadFile;
using testdir::WriteFile;

class Vlgrph : public ::testing::Test {
 protected:
  Vlgrph() {
    fs::copy_file(fs::path(VLTR_BIN_DIR) / "vlgrph", dir_.path() / "vlgrph");
    WriteFile(dir_.path() / "vltrlog", "#!/bin/sh\necho \"started $VLTR_KEYS\" > returned.txt\n");
    fs::permissions(dir_.path() / "vltrlog", fs::perms::owner_all);
    chartstest::WriteFonts(dir_.path());
    testdir::CopyGeneralLibrary(dir_.path());
  }
  void UseFixture(const std::string& name) {
    fs::copy_file(fs::path(VLTR_SOURCE_DIR) / "tests/charts/fixtures" / name,
                  dir_.path() / "VLGRPH.DAT");
  }
  void SetPrinter(char type) {
    std::string record(129, ' ');
    record[128] = type;
    WriteFile(dir_.path() / "SYSTEM.DAT", record);
  }
  // Runs vlgrph with the key script; the exit status.
  int Run(const std::string& keys, const std::string& extraEnv = "") {
    std::string cmd = "cd '" + dir_.path().string() + "' && " + shellPrefix_ + "env -u VLTR_LPT1 -u VLTR_IMAGE " +
                      "VLTR_SOUND=off VLTR_SCREEN_DUMP=dump.txt VLTR_KEYS='" + keys + "' " +
                      extraEnv + " ./vlgrph 2>stderr.txt >stdout.txt";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool Returned() const { return fs::exists(dir_.path() / "returned.txt"); }
  std::string File(const std::string& name) const { return ReadFile(dir_.path() / name); }

  testdir::TempDir dir_;
  std::string shellPrefix_;  // shell commands before the program (limits)
};

TEST_F(Vlgrph, PrintsTwiceThenReturnsToTheMainLog) {
  UseFixture("bar1.dat");
  SetPrinter('H');
  EXPECT_EQ(Run("\"P\" \"p\" Esc \"x\""), 0);
  EXPECT_TRUE(Returned());
  EXPECT_EQ(File("returned.txt"), "started \"x\"\n");  // the rest of the keys is handed on
  // The printout is of the screen with the mark and the "*".
  charts::ChartScreen cs;
  auto prepared = charts::PrepareChart(cs, 8);
  ASSERT_TRUE(prepared) << prepared.message();
  std::string one = charts::HpStream(cs.fb, "150");
  std::string printed = File("LPT1.PRN");
  ASSERT_EQ(printed.size(), 2 * one.size());
  EXPECT_EQ(printed.substr(0, one.size()), printed.substr(one.size()));
  EXPECT_NE(printed.substr(0, one.size()), one);  // the mark is in it
  // The picture of the chart itself.
  int w, h;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(charts::ReadPngRgb((dir_.path() / "VLGRPH.PNG").string(), w, h, rgb));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  ASSERT_TRUE(charts::WritePng(cs.fb, (dir_.path() / "expected.png").string()));
  std::vector<uint8_t> expected;
  ASSERT_TRUE(charts::ReadPngRgb((dir_.path() / "expected.png").string(), w, h, expected));
  EXPECT_EQ(rgb, expected);
}

TEST_F(Vlgrph, AnyOtherKeyReturnsAtOnce) {
  UseFixture("pie.dat");
  EXPECT_EQ(Run("Enter", "VLTR_GRAPHICS=cga"), 0);
  EXPECT_TRUE(Returned());
  EXPECT_FALSE(fs::exists(dir_.path() / "LPT1.PRN"));
}

TEST_F(Vlgrph, PrinterWithoutATypeBeepsAndTheLoopGoesOn) {
  UseFixture("line.dat");
  EXPECT_EQ(Run("\"P\" Esc"), 0);  // no SYSTEM.DAT
  EXPECT_TRUE(Returned());
  EXPECT_FALSE(fs::exists(dir_.path() / "LPT1.PRN"));
}

TEST_F(Vlgrph, ImageKindChosenByTheEnvironment) {
  UseFixture("bar1.dat");
  struct Case {
    const char* kind;
    const char* start;
  } cases[] = {{"sixel", "\x1bP"},
               {"kitty", "\x1b_Ga=T,f=100"},
               {"blocks", "\xe2\x96\x80"},
               {"text", "Miles Ridden in"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Run("Esc", std::string("VLTR_IMAGE=") + c.kind), 0) << c.kind;
    std::string out = File("stdout.txt");
    EXPECT_NE(out.find(c.start), std::string::npos) << c.kind;
    // The picture is shown again with the "*" and taken off the screen at the end.
    EXPECT_GT(out.rfind("\x1b[2J"), out.rfind(c.start)) << c.kind;
  }
  EXPECT_EQ(Run("Esc"), 0);
  EXPECT_TRUE(File("stdout.txt").empty());  // headless shows nothing unless asked
}

TEST_F(Vlgrph, TheTextChartWithoutColoursUnderSlashBAndNoColor) {
  UseFixture("bar2.dat");
  EXPECT_EQ(Run("Esc", "VLTR_IMAGE=text"), 0);
  EXPECT_NE(File("stdout.txt").find("\x1b[38;5;"), std::string::npos);  // colours by default
  for (const char* how : {"NO_COLOR=1 ./vlgrph", "./vlgrph /B"}) {
    std::string cmd = "cd '" + dir_.path().string() + "' && env -u VLTR_IMAGE VLTR_IMAGE=text " +
                      "VLTR_KEYS=Esc " + how + " >stdout.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << how;
    const std::string out = File("stdout.txt");
    EXPECT_NE(out.find("Mileage Goal"), std::string::npos) << how;
    EXPECT_EQ(out.find("\x1b[38;"), std::string::npos) << how;
    EXPECT_NE(out.find("\xe2\x96\x92"), std::string::npos) << how;  // the second series' fill
  }
}

TEST_F(Vlgrph, APrintoutSaysWhereItWent) {
  UseFixture("bar1.dat");
  SetPrinter('E');
  EXPECT_EQ(Run("\"P\" Snap Esc", "VLTR_IMAGE=text"), 0);
  EXPECT_NE(File("dump.txt").find("Printed to LPT1.PRN"), std::string::npos) << File("dump.txt");
  // And on the text chart's bottom row, drawn again after the printout.
  std::string out = File("stdout.txt");
  EXPECT_NE(out.find("Printed to LPT1.PRN"), std::string::npos);
  EXPECT_FALSE(File("LPT1.PRN").empty());
}

TEST_F(Vlgrph, TheImageIsNeverWrittenThroughALink) {
  UseFixture("bar1.dat");
  WriteFile(dir_.path() / "RIDE.DAT", "records");
  fs::create_symlink("RIDE.DAT", dir_.path() / "VLGRPH.PNG");
  EXPECT_EQ(Run("Snap Esc"), 0);
  EXPECT_EQ(File("RIDE.DAT"), "records");
  EXPECT_NE(File("dump.txt").find("VLGRPH.PNG leads to the logbook's RIDE.DAT"), std::string::npos)
      << File("dump.txt");
  fs::remove(dir_.path() / "VLGRPH.PNG");
  fs::create_hard_link(dir_.path() / "RIDE.DAT", dir_.path() / "VLGRPH.PNG");
  EXPECT_EQ(Run("Esc"), 0);
  EXPECT_EQ(File("RIDE.DAT"), "records");
  // A link to a picture elsewhere is written through, as any output is.
  fs::remove(dir_.path() / "VLGRPH.PNG");
  fs::create_symlink("chart-copy.png", dir_.path() / "VLGRPH.PNG");
  EXPECT_EQ(Run("Esc"), 0);
  EXPECT_EQ(File("chart-copy.png").substr(1, 3), "PNG");
}

TEST_F(Vlgrph, AFolderInTheImagesPlaceIsTold) {
  UseFixture("bar1.dat");
  // A folder in the image's place cannot be replaced by it; nothing is left beside it.
  fs::create_directory(dir_.path() / "VLGRPH.PNG");
  WriteFile(dir_.path() / "VLGRPH.PNG" / "old", "x");
  EXPECT_EQ(Run("Snap Esc"), 0);
  EXPECT_NE(File("dump.txt").find("VLGRPH.PNG is a folder"), std::string::npos)
      << File("dump.txt");
  EXPECT_TRUE(Returned());
  for (const auto& e : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(Vlgrph, AWriteCutShortKeepsTheOldImage) {
  UseFixture("bar1.dat");
  WriteFile(dir_.path() / "VLGRPH.PNG", "old picture");
  // Files may grow to 6 KB: the new picture (7.7 KB) cannot be written whole, the screen
  // dumps can. The signal is ignored so the write fails as on a full disk.
  shellPrefix_ = "trap '' XFSZ; ulimit -f 12; ";
  EXPECT_EQ(Run("Snap Esc"), 0);
  EXPECT_EQ(File("VLGRPH.PNG"), "old picture");
  EXPECT_NE(File("dump.txt").find("VLGRPH.PNG cannot be written: File too large (the old file is kept)"),
            std::string::npos) << File("dump.txt");
  EXPECT_TRUE(Returned());
  for (const auto& e : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(Vlgrph, KindOutsideTheChartsDrawsNothing) {
  WriteFile(dir_.path() / "VLGRPH.DAT", "3\r\nMiles\r\n2\r\n1\r\n10\r\n0\r\n5\r\n");
  EXPECT_EQ(Run("Esc"), 0);
  EXPECT_TRUE(Returned());
}

TEST_F(Vlgrph, BadInputIsToldAndReturnsToTheMainLog) {
  struct Case {
    const char* name;
    std::string data;
    std::string env;
    const char* message;
  } cases[] = {
      {"missing", "", "", "VLGRPH.DAT: the file is missing"},
      {"truncated", "1\r\nMiles\r\n12\r\n1\r\n380\r\n", "", "ends early"},
      {"empty axis", "1\r\nMiles\r\n1\r\n1\r\n80\r\n80\r\n0\r\n 5 \r\nM\r\nJan\r\nL\r\n.\r\nT\r\n",
       "", "value axis"},
      {"axis past 32767", "1\r\nMiles\r\n1\r\n1\r\n40000\r\n0\r\n5000\r\n 5 \r\nM\r\nJan\r\nL\r\n.\r\nT\r\n",
       "", "maximum on line 5 is out of range"},
      {"monochrome text adapter", "", "VLTR_GRAPHICS=mono", "Graphics adapter required."},
  };
  for (const auto& c : cases) {
    fs::remove(dir_.path() / "VLGRPH.DAT");
    fs::remove(dir_.path() / "dump.txt");
    fs::remove(dir_.path() / "returned.txt");
    if (!c.data.empty()) WriteFile(dir_.path() / "VLGRPH.DAT", c.data);
    EXPECT_EQ(Run("Snap Esc \"k\"", c.env), 0) << c.name;
    EXPECT_EQ(File("returned.txt"), "started \"k\"\n") << c.name;  // after the key that was asked for
    EXPECT_NE(File("dump.txt").find(c.message), std::string::npos) << c.name << File("dump.txt");
    EXPECT_NE(File("dump.txt").find("Press any key to return to vltrlog."), std::string::npos);
  }
}

TEST_F(Vlgrph, DamagedFontIsToldAndReturnsToTheMainLog) {
  UseFixture("bar1.dat");
  std::string font = File("EGA.GFN");
  const int record = std::stoi(font.substr(0, 8));
  font[record * 10] = static_cast<char>(record + 1);  // a glyph length past its record
  WriteFile(dir_.path() / "EGA.GFN", font);
  EXPECT_EQ(Run("Snap Esc"), 0);
  EXPECT_TRUE(Returned());
  EXPECT_NE(File("dump.txt").find("Font file EGA.GFN"), std::string::npos) << File("dump.txt");
}

}  // namespace

namespace {

// Lit pixels in the text cell (row, col) of the character grid.
int LitInCell(const charts::Framebuffer& fb, int row, int col) {
  int lit = 0;
  for (int y = (row - 1) * charts::CellHeight(fb); y < row * charts::CellHeight(fb); ++y)
    for (int x = (col - 1) * charts::CellWidth(fb); x < col * charts::CellWidth(fb); ++x)
      lit += fb.At(x, y) != 0;
  return lit;
}

TEST(KeyLoop, MarkAndStarOnTheTextGrid) {
  struct Case {
    int code, row, col;
  } cases[] = {{8, 25, 73}, {5, 25, 73}, {2, 25, 73}, {4, 1, 1}};
  for (const auto& c : cases) {
    charts::ChartScreen cs = chartstest::MakeScreen(c.code);
    console::StartHeadlessConsole("Esc");
    charts::KeyLoop(cs, charts::ImageKind::kNone);
    for (int k = 0; k < 4; ++k) EXPECT_GT(LitInCell(cs.fb, c.row, c.col + k), 0) << c.code << " " << k;
    EXPECT_EQ(LitInCell(cs.fb, c.row, c.col + 4), 0) << c.code;
    EXPECT_GT(LitInCell(cs.fb, c.row, c.col + 5), 0) << c.code;  // "*" a column to the right
  }
}

TEST(KeyLoop, PrintingBlanksTheFiveCellsBeforeTheCursorAndRedrawsTheMark) {
  testdir::TempDir dir;
  charts::ChartScreen cs = chartstest::MakeScreen(8);
  console::StartHeadlessConsole("\"p\"");
  EXPECT_THROW(charts::KeyLoop(cs, charts::ImageKind::kNone), console::ScriptExhausted);
  // After the printout the cells 74 to 78 were blanked, then the mark drawn again; the wait
  // for the next key found the script used up.
  EXPECT_GT(LitInCell(cs.fb, 25, 76), 0);
  EXPECT_EQ(LitInCell(cs.fb, 25, 78), 0);
}

}  // namespace
