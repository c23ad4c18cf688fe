#include "gearcalc/printflow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "services/errortrap.h"
#include "console/screen.h"
#include "tests/support/headless_console.h"
#include "gearcalc/printout.h"
#include "tests/support/temp_dir.h"

namespace gearcalc {
namespace {

namespace fs = std::filesystem;

using testdir::ReadFile;

class PrintFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services::InstallErrorTrap({services::TrapPolicy::kContinueNotDone});
  }
  void TearDown() override { ::unsetenv("VLTR_LPT1"); }
  static GearSet Set() {
    GearSet s;
    s.titles = {"Road", "Bike", ""};
    s.chainringCount = 2;
    s.cogCount = 6;
    s.wheelDiameter = 27;
    s.markBadCombinations = "Y";
    s.chainrings = {42, 52, 0, 0, 0};
    s.cogs = {13, 15, 17, 19, 21, 23, 0, 0, 0, 0};
    return s;
  }
  testdir::TempDir temp_;
  const fs::path& dir_ = temp_.path();
};

TEST_F(PrintFlowTest, AnswersLeadToTheirDestination) {
  struct Case {
    const char* script;
    const char* printer;  // VLTR_LPT1, or nullptr
    bool written;
    int beeps;
    const char* file;  // where the pages must be, or nullptr
    bool ibm;
  } cases[] = {
      {"Esc", nullptr, false, 1, nullptr, false},
      {"\"x\" \"f\" Enter", nullptr, false, 1, nullptr, false},  // other keys ignored; empty name
      {"\"f\" \"gearsx\" BkSp \".txt\" Enter \"n\"", nullptr, true, 0, "gears.txt", false},
      {"\"F\" \"gears.txt\" Enter Esc", nullptr, false, 1, nullptr, false},
      {"\"p\" \"Y\"", "printer.out", true, 0, "printer.out", true},
      {"\"P\"", "|vltr-no-such-printer", false, 1, nullptr, false},  // not ready: no second question
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    if (c.printer)
      ::setenv("VLTR_LPT1", c.printer, 1);
    else
      ::unsetenv("VLTR_LPT1");
    console::StartHeadlessConsole(c.script);
    console::Screen() = console::ScreenBuffer{};
    GearSet s = Set();
    GearTables t = ComputeGearTables(s);
    DrawGrid(2, 6);
    EXPECT_EQ(PrintGearGraphs(s, t), c.written);
    EXPECT_EQ(console::HeadlessBellCount(), c.beeps);
    EXPECT_EQ(console::ReadScreenText(19, 7, 27), "      Gear Inch Table      ");
    EXPECT_EQ(console::ReadScreenText(21, 7, 27), "  Gear Inch Span =  58.7   ");
    EXPECT_EQ(console::ReadScreenText(22, 7, 27), "   Span Average =  5.336   ");
    if (c.file) {
      EXPECT_TRUE(ReadFile(dir_ / c.file) == GearPrintout(s, t, c.ibm));
    } else {
      EXPECT_TRUE(fs::is_empty(dir_));
    }
  }
}

TEST_F(PrintFlowTest, QuestionsStandInTheTextArea) {
  console::StartHeadlessConsole("\"f\" \"ab\"");
  console::Screen() = console::ScreenBuffer{};
  GearSet s = Set();
  EXPECT_THROW(PrintGearGraphs(s, ComputeGearTables(s)), console::ScriptExhausted);
  EXPECT_EQ(console::ReadScreenText(19, 7, 27), "   Print Gear Inch Graphs  ");
  EXPECT_EQ(console::ReadScreenText(21, 7, 27), "  Filename: ab             ");
  EXPECT_EQ(console::ReadScreenText(22, 7, 27), std::string(27, ' '));
  EXPECT_EQ(console::CursorRow(), 21);
  EXPECT_EQ(console::CursorColumn(), 21);
}

// The IBM Graphics question says on row 25 what its answers mean; the key line under it
// comes back after the answer.
TEST_F(PrintFlowTest, TheCharacterQuestionHasACaption) {
  for (const char* answer : {"", " \"n\""}) {
    SCOPED_TRACE(answer);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    console::StartHeadlessConsole(std::string("\"f\" \"g.txt\" Enter") + answer);
    console::Screen() = console::ScreenBuffer{};
    console::Locate(25, 1);
    console::PrintColored(" F1-Help", 7);
    GearSet s = Set();
    const GearTables t = ComputeGearTables(s);
    if (*answer == 0) {
      EXPECT_THROW(PrintGearGraphs(s, t), console::ScriptExhausted);
      EXPECT_NE(console::RowText(25).find("Y: the graphs drawn with IBM line and block characters"),
                std::string::npos);
    } else {
      EXPECT_TRUE(PrintGearGraphs(s, t));
      EXPECT_EQ(console::ReadScreenText(25, 1, 8), " F1-Help");
    }
  }
}

TEST_F(PrintFlowTest, NothingWhileACountIsZero) {
  console::StartHeadlessConsole("");
  console::Screen() = console::ScreenBuffer{};
  GearSet s = Set();
  s.cogCount = 0;
  EXPECT_FALSE(PrintGearGraphs(s, ComputeGearTables(s)));
  EXPECT_EQ(console::ReadScreenText(19, 7, 27), std::string(27, ' '));
}

}  // namespace
}  // namespace gearcalc
