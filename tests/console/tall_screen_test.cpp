#include "console/tall_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/terminal/terminal.h"
#include "tests/support/headless_console.h"

namespace console {
namespace {

std::string Row(int r) { return ReadScreenText(r, 1, 10); }

// A headless terminal of the given height (VLTR_ROWS is read when it starts).
void StartWithRows(const char* rows) {
  if (rows) setenv("VLTR_ROWS", rows, 1);
  else unsetenv("VLTR_ROWS");
  StartHeadlessConsole("");
  unsetenv("VLTR_ROWS");
}

class TallScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen() = ScreenBuffer{};
    SetColour(7, 0);
    ClearScreen();
    for (int r = 1; r <= kRows; ++r) {
      Locate(r, 1);
      PrintColored("form " + std::to_string(r), 0x1E);
    }
    Locate(7, 12);
    picture_ = Screen().cells;
  }
  void TearDown() override { StopConsole(); }
  std::array<CellWord, kCells> picture_{};
};

TEST_F(TallScreenTest, TheTerminalsHeightWithinItsBounds) {
  struct Case {
    const char* rows;
    int shown;
  } cases[] = {{nullptr, 25}, {"40", 40}, {"10", 25}, {"x40", 25}, {"100000", kMaxRows}};
  for (const Case& c : cases) {
    StartWithRows(c.rows);
    EXPECT_EQ(TerminalRows(), c.shown) << (c.rows ? c.rows : "unset");
  }
}

TEST_F(TallScreenTest, AListingGetsEveryRowAndTheFormComesBackExactly) {
  StartWithRows("40");
  {
    TallScreen tall;
    EXPECT_TRUE(TallScreenShown());
    EXPECT_EQ(tall.Rows(), 40);
    EXPECT_EQ(Row(25), "form 25   ");
    EXPECT_EQ(Row(26), std::string(10, ' '));
    ClearScreen();
    Locate(40, 1);
    PrintColored("last row", 7);
    EXPECT_EQ(Row(40), "last row  ");
    EXPECT_EQ(ScreenText().size(), 40u * 81);
    Locate(40, 5);
  }
  EXPECT_FALSE(TallScreenShown());
  EXPECT_EQ(ScreenRows(), 25);
  EXPECT_EQ(Screen().cells, picture_);
  EXPECT_LE(CursorRow(), 25);
}

TEST_F(TallScreenTest, At25RowsNothingMoves) {
  StartWithRows(nullptr);
  {
    TallScreen tall(TallScreen::Leave::kKeepEnd);
    EXPECT_EQ(tall.Rows(), 25);
  }
  EXPECT_EQ(Screen().cells, picture_);
  EXPECT_EQ(CursorRow(), 7);
}

TEST_F(TallScreenTest, TextPagedOnLeavesItsEndInSight) {
  StartWithRows("40");
  {
    TallScreen tall(TallScreen::Leave::kKeepEnd);
    ClearScreen();
    // 39 lines: the last is on row 39, the cursor on row 40.
    for (int i = 1; i <= 39; ++i) PrintText("text " + std::to_string(i), true);
    EXPECT_EQ(Row(39), "text 39   ");
  }
  EXPECT_EQ(Row(1), "text 16   ");
  EXPECT_EQ(Row(24), "text 39   ");
  EXPECT_EQ(CursorRow(), 25);
}

TEST_F(TallScreenTest, PrintTextScrollsAtTheTallScreensBottom) {
  StartWithRows("30");
  TallScreen tall;
  ClearScreen();
  for (int i = 1; i <= 31; ++i) PrintText("text " + std::to_string(i), i < 31);
  EXPECT_EQ(Row(1), "text 2    ");
  EXPECT_EQ(Row(30), "text 31   ");
}

TEST_F(TallScreenTest, ASmallerTerminalKeepsTheCursorRowOnTheScreen) {
  StartWithRows("40");
  TallScreen tall;
  ClearScreen();
  for (int i = 1; i <= 35; ++i) PrintText("text " + std::to_string(i), true);
  // The terminal is now 30 rows high: the rows above the cursor go first.
  StartWithRows("30");
  EXPECT_TRUE(tall.Fit());
  EXPECT_EQ(tall.Rows(), 30);
  EXPECT_EQ(CursorRow(), 30);
  EXPECT_EQ(Row(29), "text 35   ");
  EXPECT_FALSE(tall.Fit());
  StartWithRows("45");
  EXPECT_TRUE(tall.Fit());
  EXPECT_EQ(Row(29), "text 35   ");
  EXPECT_EQ(Row(45), std::string(10, ' '));
}

TEST_F(TallScreenTest, OneListingOverAnotherGivesItBackWhole) {
  StartWithRows("40");
  TallScreen outer;
  Locate(33, 1);
  PrintColored("outer", 7);
  const ScreenBuffer before = Screen();
  {
    TallScreen inner;
    ClearScreen();
  }
  EXPECT_EQ(Screen().cells, before.cells);
  EXPECT_EQ(Screen().below, before.below);
}

// A terminal whose keys are given: a size change, then 'x'.
class ResizingTerminal final : public Terminal {
 public:
  void Show(const ScreenBuffer&) override {}
  std::optional<KeyEvent> PollKey(int) override {
    if (next_ >= keys_.size()) return KeyEvent::Char(ch::kEsc);
    return keys_[next_++];
  }
  void Bell() override {}
  bool HasColour() const override { return true; }
  void Restore() override {}

 private:
  std::vector<KeyEvent> keys_{KeyEvent::Extended(scan::kResize), KeyEvent::Char('x')};
  size_t next_ = 0;
};

// The size change wakes a listing shown tall; once it has gone, nobody takes it for a key
// (a question after a report would answer itself), nor is it kept from work for later.
TEST_F(TallScreenTest, ASizeChangeIsAKeyOnlyForATallListing) {
  UseTerminal(std::make_unique<ResizingTerminal>(), "test");
  {
    TallScreen tall;
    EXPECT_TRUE(WaitKey().IsScan(scan::kResize));
  }
  UseTerminal(std::make_unique<ResizingTerminal>(), "test");
  EXPECT_TRUE(WaitKey().IsChar('x'));
  UseTerminal(std::make_unique<ResizingTerminal>(), "test");
  EXPECT_TRUE(ReadKey().Empty());
  QueueTypedKey(KeyEvent::Extended(scan::kResize));
  EXPECT_EQ(QueuedKeyCount(), 0u);
}

}  // namespace
}  // namespace console
