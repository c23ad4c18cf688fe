#include "mainlog/pulldown.h"

#include <gtest/gtest.h>

#include "console/screen.h"
#include "tests/support/headless_console.h"

namespace mainlog {
namespace {

using console::CellAt;
using console::CellAttr;
using console::CellChar;

class PullDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::Screen() = console::ScreenBuffer{};
    colours = console::MakeColourSet(7, "", nullptr);
  }

  // Opens the menu at (menu, item), feeds the script, and polls until the script ends.
  void Run(const std::string& script) {
    console::StartHeadlessConsole(script);
    mode = picklist::ListMode::kOpen;
    try {
      while (mode != picklist::ListMode::kChosen)
        PullDownMenu(colours, mode, key, menu, item, flags, table, state);
    } catch (const console::ScriptExhausted&) {
    }
  }

  console::ColourSet colours{};
  MenuTable table = MainMenuTable();
  MenuFlags flags{};
  PullDownState state;
  console::KeyEvent key;
  picklist::ListMode mode = picklist::ListMode::kModal;
  int menu = 1, item = 1;
};

TEST_F(PullDownTest, TitlesStartWhereTheBarSays) {
  auto cols = TitleColumns(table);
  EXPECT_EQ(cols, (std::array<int, 7>{2, 5, 13, 29, 45, 55, 66}));
  Run("");
  EXPECT_EQ(console::ReadScreenText(1, 1, 10), " \xF0   File ");
  EXPECT_EQ(console::ReadScreenText(1, 29, 14), " Misc Reports ");
  EXPECT_EQ(CellAttr(CellAt(1, 30)), 48);
  // File is highlighted: one column before to one after the title, bar background bright.
  EXPECT_EQ(CellAttr(CellAt(1, 4)), 3 + 8);
  EXPECT_EQ(CellAttr(CellAt(1, 11)), 3 + 8);
  EXPECT_EQ(CellAttr(CellAt(1, 12)), 48);
}

TEST_F(PullDownTest, FileDropDownFrameItemsAndShadow) {
  Run("");
  // Left edge 4, longest item 13 ("Personal File"), 8 items.
  EXPECT_EQ(CellChar(CellAt(2, 4)), 213);
  EXPECT_EQ(CellChar(CellAt(2, 5)), 205);
  EXPECT_EQ(CellChar(CellAt(2, 4 + 13 + 3)), 184);
  EXPECT_EQ(CellChar(CellAt(3, 4)), 179);
  EXPECT_EQ(console::ReadScreenText(3, 6, 9), "Ride File");
  EXPECT_EQ(console::ReadScreenText(9, 6, 13), "Personal File");
  EXPECT_EQ(CellChar(CellAt(11, 4)), 192);
  EXPECT_EQ(CellChar(CellAt(11, 20)), 217);
  EXPECT_EQ(CellAttr(CellAt(2, 4)), 49);
  // Item 1 selected from column 5 to 18 in slot 5; item 2 in slot 3.
  EXPECT_EQ(CellAttr(CellAt(3, 5)), 31);
  EXPECT_EQ(CellAttr(CellAt(3, 18)), 31);
  EXPECT_EQ(CellAttr(CellAt(4, 6)), 48);
  // Shadow: columns 21-22 rows 3-11, row 12 columns 6-22.
  EXPECT_EQ(CellAttr(CellAt(3, 21)), 8);
  EXPECT_EQ(CellAttr(CellAt(11, 22)), 8);
  EXPECT_EQ(CellAttr(CellAt(12, 6)), 8);
  EXPECT_EQ(CellAttr(CellAt(12, 22)), 8);
  EXPECT_NE(CellAttr(CellAt(12, 5)), 8);
  EXPECT_NE(CellAttr(CellAt(2, 21)), 8);
}

struct MoveCase {
  const char* name;
  int menu, item;
  std::string script;
  int wantMenu, wantItem;
};

class PullDownMoves : public PullDownTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PullDownMoves, EndOn) {
  const MoveCase& c = GetParam();
  menu = c.menu;
  item = c.item;
  Run(c.script);
  EXPECT_EQ(menu, c.wantMenu);
  EXPECT_EQ(item, c.wantItem);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PullDownMoves,
    ::testing::Values(
        MoveCase{"UpFromFirstWraps", 2, 1, "Up", 2, 15},
        MoveCase{"DownFromLastWraps", 2, 15, "Down", 2, 1},
        MoveCase{"HomeAndEnd", 4, 5, "End", 4, 17},
        MoveCase{"Home", 4, 9, "Home", 4, 1},
        MoveCase{"RightFromQuitToHelp", 6, 1, "Right", 0, 1},
        MoveCase{"LeftFromHelpToQuit", 0, 1, "Left", 6, 1},
        MoveCase{"LeftResetsItem", 3, 4, "Left", 2, 1},
        MoveCase{"LetterWrapsPastEnd", 2, 1, "\"r\"", 2, 15},
        MoveCase{"LetterNotFoundStays", 2, 1, "\"Z\"", 2, 1},
        MoveCase{"LetterStartsAfterCurrent", 1, 1, "\"R\"", 1, 3},
        MoveCase{"SecondLetterFindsNext", 1, 1, "\"R\" \"R\"", 1, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PullDownTest, EnterChoosesAndEscReturnsUnchanged) {
  menu = 3;
  item = 1;
  Run("Down Down Enter");
  EXPECT_EQ(mode, picklist::ListMode::kChosen);
  EXPECT_TRUE(key.IsChar(13));
  EXPECT_EQ(menu, 3);
  EXPECT_EQ(item, 3);
  Run("Esc");
  EXPECT_EQ(mode, picklist::ListMode::kChosen);
  EXPECT_TRUE(key.IsChar(27));
  EXPECT_EQ(item, 3);
}

TEST_F(PullDownTest, AltLetterChoosesAtOnce) {
  menu = 5;
  item = 1;
  Run("A-t");
  EXPECT_EQ(mode, picklist::ListMode::kChosen);
  EXPECT_EQ(item, 2);  // Tire Pressure
}

TEST_F(PullDownTest, EnterOnColumnWithoutItemsChoosesIt) {
  menu = 6;
  Run("Enter");
  EXPECT_EQ(mode, picklist::ListMode::kChosen);
  EXPECT_EQ(item, 1);
}

TEST_F(PullDownTest, UnavailableItemIgnoresEnter) {
  flags[2][1] = 1;
  menu = 1;
  item = 1;
  Run("Down Enter");
  EXPECT_NE(mode, picklist::ListMode::kChosen);
  EXPECT_EQ(CellAttr(CellAt(4, 5)), 64);  // selection bar on an unavailable item
}

TEST_F(PullDownTest, ClosingAndChangingColumnRestoreTheScreen) {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) CellAt(r, c) = console::MakeCell('a' + (r + c) % 26, r + c);
  auto before = console::Screen().cells;
  menu = 4;  // the widest drop-down
  Run("Right");
  // Rows 2 on of the Graphs drop-down are back; the Special drop-down is drawn.
  EXPECT_EQ(CellAt(20, 44), before[19 * 80 + 43]);
  picklist::ListMode close = picklist::ListMode::kClose;
  PullDownMenu(colours, close, key, menu, item, flags, table, state);
  EXPECT_EQ(console::Screen().cells, before);
}

TEST_F(PullDownTest, DropDownNearRightEdgeMovesLeft) {
  table[1][6] = "A rather long item text";  // 23 wide at column 65 would pass column 80
  menu = 6;
  Run("");
  int w = 23;
  int left = 77 - w;
  EXPECT_EQ(CellChar(CellAt(2, left)), 213);
  EXPECT_EQ(CellChar(CellAt(2, 80)), 184);
}

}  // namespace
}  // namespace mainlog
