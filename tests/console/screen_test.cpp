#include "console/screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace console {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen() = ScreenBuffer{};
    SetColour(7, 0);
    ClearScreen();
  }
};

TEST_F(ScreenTest, PrintColoredWithKeepColourChangesOnlyCharacters) {
  PaintBox(5, 1, 5, 80, 0x1E);
  Locate(5, 10);
  PrintColored("abc", kKeepColour);
  EXPECT_EQ(CellAt(5, 10), MakeCell('a', 0x1E));
  EXPECT_EQ(CellAt(5, 12), MakeCell('c', 0x1E));
  EXPECT_EQ(CellChar(CellAt(5, 13)), ' ');
}

TEST_F(ScreenTest, PrintColoredContinuesOnNextRowAndLeavesCursor) {
  Locate(3, 1);
  PrintColored(std::string(85, 'x'), 0x31);
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(CellAt(3, c), MakeCell('x', 0x31));
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(CellAt(4, c), MakeCell('x', 0x31));
  EXPECT_EQ(CellChar(CellAt(4, 6)), ' ');
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(ScreenTest, PrintColoredPastLastCellIsDropped) {
  Locate(25, 78);
  PrintColored("abcdef", 7);
  EXPECT_EQ(CellChar(CellAt(25, 80)), 'c');
  EXPECT_EQ(CellChar(CellAt(1, 1)), ' ');
}

TEST_F(ScreenTest, ClearToLineEndAtColumn80BlanksOneCell) {
  Locate(2, 79);
  PrintColored("ab", 7);
  Locate(2, 80);
  ClearToLineEnd(0x40);
  EXPECT_EQ(CellAt(2, 79), MakeCell('a', 7));
  EXPECT_EQ(CellAt(2, 80), MakeCell(' ', 0x40));
}

TEST_F(ScreenTest, SaveAndRestoreBoxRestoresExactly) {
  for (int c = 1; c <= 80; ++c) {
    Locate(1, c);
    PrintColored(std::string(1, static_cast<char>('A' + (c - 1) % 26)), c);
  }
  std::vector<CellWord> saved(80);
  SaveBox(1, 1, 1, 80, saved);
  auto before = Screen().cells;
  Locate(1, 1);
  ClearToLineEnd(0x70);
  RestoreBox(1, 1, 1, 80, saved);
  EXPECT_EQ(Screen().cells, before);
}

// A box inside the screen comes back in its own place, and only there.
TEST_F(ScreenTest, ABoxComesBackInItsPlaceAndNowhereElse) {
  for (int r = 3; r <= 5; ++r)
    for (int c = 1; c <= 30; ++c) {
      Locate(r, c);
      PrintColored(std::string(1, static_cast<char>('a' + (r * 30 + c) % 26)), r + c);
    }
  const auto before = Screen().cells;
  std::vector<CellWord> saved(3 * 11);
  SaveBox(3, 10, 5, 20, saved);
  ClearScreen();
  const auto cleared = Screen().cells;
  RestoreBox(3, 10, 5, 20, saved);
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      const bool inBox = r >= 3 && r <= 5 && c >= 10 && c <= 20;
      const size_t at = static_cast<size_t>((r - 1) * kCols + c - 1);
      EXPECT_EQ(CellAt(r, c), inBox ? before[at] : cleared[at]) << r << "," << c;
    }
}

TEST_F(ScreenTest, ScrollBoxLeftAndRightKeepVacatedAttributes) {
  Locate(4, 10);
  PrintColored("abcde", 0x17);
  ScrollBoxRight(4, 10, 4, 14, 1);
  EXPECT_EQ(ReadScreenText(4, 10, 5), " abcd");
  EXPECT_EQ(CellAttr(CellAt(4, 10)), 0x17);
  ScrollBoxLeft(4, 10, 4, 14, 2);
  EXPECT_EQ(ReadScreenText(4, 10, 5), "bcd  ");
  EXPECT_EQ(CellAttr(CellAt(4, 14)), 0x17);
}

TEST_F(ScreenTest, CopyFromScreenBackwardsShiftsFieldRight) {
  Locate(6, 1);
  PrintColored("abcd", 7);
  // Shift columns 1-3 one place right, starting from the highest cell.
  CopyWithinScreen(ScreenOffset(6, 3), ScreenOffset(6, 4), 3, true);
  EXPECT_EQ(ReadScreenText(6, 1, 4), "aabc");
  CopyWithinScreen(ScreenOffset(6, 2), ScreenOffset(6, 1), 3, false);
  EXPECT_EQ(ReadScreenText(6, 1, 4), "abcc");
}

TEST_F(ScreenTest, ReadScreenTextContinuesOntoNextRow) {
  Locate(1, 79);
  PrintColored("wxyz", 7);
  EXPECT_EQ(ReadScreenText(1, 79, 4), "wxyz");
  std::string empty;
  ReadScreenText(1, 1, empty);
  EXPECT_TRUE(empty.empty());
}

TEST_F(ScreenTest, PrintTextScrollsAtBottom) {
  Locate(25, 1);
  PrintText("last", true);
  EXPECT_EQ(ReadScreenText(24, 1, 4), "last");
  EXPECT_EQ(CursorRow(), 25);
  EXPECT_EQ(CursorColumn(), 1);
}

}  // namespace
}  // namespace console
