#include "picklist/pick_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/screen.h"
#include "console/startup.h"
#include "tests/support/headless_console.h"

namespace picklist {
namespace {

using console::CellAt;
using console::CellAttr;
using console::CellChar;

int Ch(int r, int c) { return CellChar(CellAt(r, c)); }
int At(int r, int c) { return CellAttr(CellAt(r, c)); }

// items[0] unused; "Item 01", "Item 02", ... then `blank` empty entries.
std::vector<std::string> Numbered(int n, int blank = 0) {
  std::vector<std::string> items(1);
  for (int i = 1; i <= n; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Item %02d", i);
    items.push_back(buf);
  }
  items.resize(items.size() + static_cast<size_t>(blank));
  return items;
}

class VertMenuTest : public ::testing::Test {
 protected:
  // A headless console on the script, and a screen where every cell differs from its
  // neighbours, so a restore that misses one cell shows.
  void Start(std::string_view script) {
    console::StartHeadlessConsole(script);
    console::Screen() = console::ScreenBuffer{};
    for (int r = 1; r <= console::kRows; ++r)
      for (int c = 1; c <= console::kCols; ++c)
        CellAt(r, c) = console::MakeCell(static_cast<uint8_t>('a' + (r * 7 + c) % 26),
                                         static_cast<uint8_t>((r + c) % 127 + 1));
    before_ = console::Screen().cells;
  }

  // A modal list whose script ends while it is open, so its picture can be inspected.
  void OpenModal(const std::vector<std::string>& items, int cursorRow, int cursorCol, int width,
                 int lastRow, std::string_view script, int startChoice = 0) {
    Start(script);
    console::Locate(cursorRow, cursorCol);
    choice_ = startChoice;
    ListMode mode = ListMode::kModal;
    EXPECT_THROW(VertMenu(items, choice_, width, lastRow, key_, mode, colours_, state_),
                 console::ScriptExhausted);
  }

  // A modal list run to its end; the screen must be as it was.
  void RunModal(const std::vector<std::string>& items, int cursorRow, int width, int lastRow,
                std::string_view script, int startChoice = 0) {
    Start(script);
    console::Locate(cursorRow, 5);
    choice_ = startChoice;
    ListMode mode = ListMode::kModal;
    VertMenu(items, choice_, width, lastRow, key_, mode, colours_, state_);
    EXPECT_EQ(console::Screen().cells, before_) << "screen not restored";
    EXPECT_EQ(console::CursorRow(), cursorRow);
    EXPECT_EQ(console::CursorColumn(), 5);
  }

  // The row on which the highlight bar is, 0 if none.
  int BarRow(int left, int width) const {
    int found = 0;
    for (int r = 1; r <= console::kRows; ++r)
      if (At(r, left + 1) == kBarAttr && At(r, left + width + 2) == kBarAttr) {
        EXPECT_EQ(found, 0) << "two bars";
        found = r;
      }
    return found;
  }

  console::ColourSet colours_ = console::MakeColourSet(console::kDisplayVgaColour, "", nullptr);
  VertMenuState state_;
  int choice_ = 0;
  std::string key_;
  std::array<console::CellWord, console::kCells> before_{};
};

TEST_F(VertMenuTest, FiveOfTenItemsDrawFiveRowsWithFrameAndShadow) {
  std::vector<std::string> items = Numbered(5, 5);
  items[3] = "A much longer item text";  // cut to width + 1
  OpenModal(items, 3, 10, 8, 25, "");
  const int left = 10, right = 21;  // left + width + 3
  // Top frame on the cursor row, bottom frame under the fifth item.
  EXPECT_EQ(Ch(3, left), 201);
  for (int c = left + 1; c < right; ++c) EXPECT_EQ(Ch(3, c), 205) << c;
  EXPECT_EQ(Ch(3, right), 187);
  EXPECT_EQ(Ch(9, left), 200);
  EXPECT_EQ(Ch(9, right), 188);
  for (int c = left; c <= right; ++c) EXPECT_EQ(At(3, c), kFrameAttr) << c;
  for (int r = 4; r <= 8; ++r) {
    EXPECT_EQ(Ch(r, left), 186);
    EXPECT_EQ(At(r, left), kFrameAttr);
    EXPECT_EQ(Ch(r, left + 1), ' ');
    EXPECT_EQ(Ch(r, right), 186) << "a list that fits has no scroll track";
    EXPECT_EQ(At(r, right), kFrameAttr);
    EXPECT_EQ(At(r, left + 2), r == 4 ? kBarAttr : kItemAttr);
  }
  EXPECT_EQ(console::ReadScreenText(4, left + 2, 9), "Item 01  ");
  EXPECT_EQ(console::ReadScreenText(6, left + 2, 9), "A much lo");
  EXPECT_EQ(BarRow(left, 8), 4);
  // Shadow: two columns right of the frame from the first item row to the bottom frame,
  // and the row under the frame from left + 2; characters stay, only the colour changes.
  for (int r = 4; r <= 9; ++r)
    for (int c = right + 1; c <= right + 2; ++c) {
      EXPECT_EQ(At(r, c), kShadowAttr) << r << "," << c;
      EXPECT_EQ(CellChar(CellAt(r, c)), CellChar(before_[(r - 1) * 80 + c - 1]));
    }
  for (int c = left + 2; c <= right + 2; ++c) EXPECT_EQ(At(10, c), kShadowAttr) << c;
  EXPECT_NE(At(10, left + 1), kShadowAttr);
  EXPECT_NE(At(3, right + 1), kShadowAttr);
  EXPECT_NE(At(11, left + 2), kShadowAttr);
}

TEST_F(VertMenuTest, EnterAndEscReturnTheHighlightedItemAndRestoreTheScreen) {
  RunModal(Numbered(5, 5), 3, 8, 25, "Down Down Enter");
  EXPECT_EQ(choice_, 3);
  EXPECT_EQ(key_, "\r");
  RunModal(Numbered(5), 3, 8, 25, "Down Esc", 4);
  EXPECT_EQ(choice_, 5);
  EXPECT_EQ(key_, "\x1b");
  EXPECT_FALSE(state_.open);
}

TEST_F(VertMenuTest, ThirtyItemsOnRow4Show21RowsWithArrowsTrackAndThumb) {
  OpenModal(Numbered(30), 4, 5, 10, 25, "");
  const int right = 5 + 10 + 3;
  const int track = SwappedTrackColour(colours_);
  EXPECT_EQ(track, 19);
  EXPECT_EQ(state_.visible, 21);
  EXPECT_EQ(console::ReadScreenText(5, 7, 7), "Item 01");
  EXPECT_EQ(console::ReadScreenText(25, 7, 7), "Item 21");
  EXPECT_EQ(Ch(5, right), 24);
  EXPECT_EQ(Ch(25, right), 25);
  int thumbs = 0;
  for (int r = 5; r <= 25; ++r) {
    EXPECT_EQ(At(r, right), track) << r;
    if (r > 5 && r < 25) {
      EXPECT_TRUE(Ch(r, right) == 178 || Ch(r, right) == 4) << r;
      thumbs += Ch(r, right) == 4;
    }
  }
  EXPECT_EQ(thumbs, 1);
  EXPECT_EQ(Ch(7, right), 4);  // row top + 1 + 18 x 1 / 29, rounded
  // The bottom frame would be on row 26: nothing of it lands on the screen.
  for (int c = 1; c <= 80; ++c) EXPECT_NE(Ch(25, c), 200);

  OpenModal(Numbered(30), 4, 5, 10, 25, "PgDn PgDn");
  EXPECT_EQ(console::ReadScreenText(5, 7, 7), "Item 10");
  EXPECT_EQ(console::ReadScreenText(25, 7, 7), "Item 30");
  EXPECT_EQ(choice_, 10);  // the bar kept its screen row
  EXPECT_EQ(BarRow(5, 10), 5);

  RunModal(Numbered(30), 4, 10, 25, "PgDn PgDn End Up Enter");
  EXPECT_EQ(choice_, 29);
}

TEST_F(VertMenuTest, MonochromeSetSwapsTo7) {
  colours_ = console::MakeColourSet(console::kDisplayVgaMono, "", nullptr);
  OpenModal(Numbered(30), 4, 5, 10, 25, "");
  EXPECT_EQ(At(5, 18), 7);
  EXPECT_EQ(At(25, 18), 7);
}

TEST_F(VertMenuTest, ThumbFollowsTheChoiceAndNeverCoversTheArrows) {
  OpenModal(Numbered(30), 4, 5, 10, 25, "End");
  EXPECT_EQ(Ch(25, 18), 25) << "down arrow kept";
  EXPECT_EQ(Ch(24, 18), 4);
  EXPECT_EQ(Ch(7, 18), 178) << "old thumb position back to track";
  OpenModal(Numbered(30), 4, 5, 10, 25, "End Home");
  EXPECT_EQ(Ch(7, 18), 4);
  EXPECT_EQ(Ch(24, 18), 178);
}

TEST_F(VertMenuTest, PageAndHomeEndKeys) {
  const struct {
    const char* script;
    int choice;
    const char* firstRow;  // text on the first item row (row 5)
  } cases[] = {
      {"PgDn", 22, "Item 22"},
      {"PgDn PgDn", 40, "Item 40"},  // 2 x 21 + 21 reaches past 60: offset 60 - 21
      {"PgDn PgDn PgDn", 40, "Item 40"},
      {"Down Down PgDn", 24, "Item 22"},
      {"PgDn Down PgUp", 2, "Item 01"},
      {"PgUp", 1, "Item 01"},
      {"End", 60, "Item 40"},
      {"End Home", 1, "Item 01"},
      {"Up", 1, "Item 01"},  // the list reaches row 25: no wrap
  };
  for (const auto& c : cases) {
    OpenModal(Numbered(60), 4, 5, 10, 25, c.script);
    EXPECT_EQ(choice_, c.choice) << c.script;
    EXPECT_EQ(console::ReadScreenText(5, 7, 7), c.firstRow) << c.script;
    EXPECT_EQ(BarRow(5, 10), 5 + c.choice - (std::stoi(c.firstRow + 5) - 1) - 1) << c.script;
  }
}

TEST_F(VertMenuTest, DownScrollsOneRowAtTheBottom) {
  std::string script;
  for (int i = 0; i < 21; ++i) script += "Down ";
  OpenModal(Numbered(30), 4, 5, 10, 25, script);
  EXPECT_EQ(choice_, 22);
  EXPECT_EQ(console::ReadScreenText(5, 7, 7), "Item 02");
  EXPECT_EQ(console::ReadScreenText(25, 7, 7), "Item 22");
  EXPECT_EQ(BarRow(5, 10), 25);
  EXPECT_EQ(At(24, 7), kItemAttr) << "old bar row painted back";
}

TEST_F(VertMenuTest, FirstLetterMovesToTheNextMatchingItemWithWrapAround) {
  const std::vector<std::string> items = {"", "Apple", "Banana", "avocado", "Cherry", "Apricot"};
  const struct {
    const char* script;
    int choice;
  } cases[] = {
      {"\"b\"", 2},        {"\"B\"", 2},
      {"\"a\"", 3},        // the current item's letter: the next item with it
      {"\"b\" \"a\"", 3},  {"\"a\" \"A\"", 5},
      {"\"a\" \"a\" \"a\"", 1},  // wraps around
      {"\"z\"", 1},        {"Down \"1\"", 2},  // no item begins with it: no change
      {"\"c\" \"c\"", 4},  // the only match is the current one
  };
  for (const auto& c : cases) {
    RunModal(items, 3, 10, 25, std::string(c.script) + " Enter");
    EXPECT_EQ(choice_, c.choice) << c.script;
  }
}

TEST_F(VertMenuTest, UpAndDownWrapOnlyWhenTheListEndsAboveRow23) {
  const struct {
    int cursorRow, count, lastRow;
    const char* script;
    int choice;
  } cases[] = {
      {2, 5, 25, "Up", 5},          // bottom row 7
      {2, 5, 25, "End Down", 1},
      {17, 5, 25, "Up", 5},         // bottom row 22
      {18, 5, 25, "Up", 1},         // bottom row 23: no wrap
      {18, 5, 25, "End Down", 5},
      {20, 5, 24, "Up", 1},         // bottom row cut to 24
      {2, 30, 15, "Up", 30},        // scrolls, but ends on row 15
      {2, 30, 15, "End Down", 1},
      {4, 30, 25, "End Down", 30},
  };
  for (const auto& c : cases) {
    RunModal(Numbered(c.count), c.cursorRow, 10, c.lastRow, std::string(c.script) + " Enter");
    EXPECT_EQ(choice_, c.choice) << c.cursorRow << " " << c.script;
  }
  // Wrapping to the end of a scrolling list brings the last item into view.
  OpenModal(Numbered(30), 2, 5, 10, 15, "Up");
  EXPECT_EQ(console::ReadScreenText(15, 7, 7), "Item 30");
  EXPECT_EQ(BarRow(5, 10), 15);
}

TEST_F(VertMenuTest, StartingChoice) {
  // Below the visible rows: scrolled just far enough to show it on the last row.
  OpenModal(Numbered(30), 4, 5, 10, 25, "", 28);
  EXPECT_EQ(choice_, 28);
  EXPECT_EQ(console::ReadScreenText(25, 7, 7), "Item 28");
  EXPECT_EQ(BarRow(5, 10), 25);
  for (int start : {0, 31, -3}) {
    RunModal(Numbered(30), 4, 10, 25, "Enter", start);
    EXPECT_EQ(choice_, 1) << start;
  }
}

TEST_F(VertMenuTest, OtherKeysAreIgnoredInTheModalList) {
  RunModal(Numbered(5), 3, 10, 25, "F1 Left Space Tab \"{\" Down Enter");
  EXPECT_EQ(choice_, 2);
  EXPECT_EQ(key_, "\r");
}

TEST_F(VertMenuTest, PollingModesHandleOneKeyAtATimeAndCloseWithMode5) {
  std::vector<std::string> items = Numbered(5);
  Start("Down F1 Enter");
  console::Locate(3, 10);
  ListMode mode = ListMode::kOpen;
  choice_ = 1;
  VertMenu(items, choice_, 8, 25, key_, mode, colours_, state_);
  EXPECT_EQ(mode, ListMode::kPoll);
  EXPECT_EQ(choice_, 2);
  EXPECT_EQ(key_, std::string("\0P", 2));
  EXPECT_EQ(BarRow(10, 8), 5);

  VertMenu(items, choice_, 8, 25, key_, mode, colours_, state_);  // F1: handed back
  EXPECT_EQ(mode, ListMode::kPoll);
  EXPECT_EQ(key_, std::string("\0;", 2));
  EXPECT_EQ(choice_, 2);

  items[2] = "Changed";
  mode = ListMode::kRedraw;
  VertMenu(items, choice_, 8, 25, key_, mode, colours_, state_);  // Enter
  EXPECT_EQ(console::ReadScreenText(5, 12, 7), "Changed");
  EXPECT_EQ(BarRow(10, 8), 5);
  EXPECT_EQ(mode, ListMode::kChosen);
  EXPECT_EQ(key_, "\r");
  EXPECT_EQ(choice_, 2);
  EXPECT_NE(console::Screen().cells, before_) << "the list stays until mode 5";

  // Re-opened after the choice (mode 4), then polled with nothing waiting.
  VertMenu(items, choice_, 8, 25, key_, mode, colours_, state_);
  EXPECT_EQ(mode, ListMode::kPoll);
  EXPECT_EQ(key_, "");
  VertMenu(items, choice_, 8, 25, key_, mode, colours_, state_);
  EXPECT_EQ(mode, ListMode::kPoll);
  EXPECT_EQ(key_, "");

  mode = ListMode::kClose;
  VertMenu(items, choice_, 8, 25, key_, mode, colours_, state_);
  EXPECT_EQ(console::Screen().cells, before_);
  EXPECT_FALSE(state_.open);
}

TEST_F(VertMenuTest, ListWithoutItemsReturnsAtOnce) {
  Start("");
  const std::vector<std::string> items = {"", "", ""};
  console::Locate(3, 10);
  ListMode mode = ListMode::kModal;
  choice_ = 1;
  VertMenu(items, choice_, 8, 25, key_, mode, colours_, state_);  // no wait: nothing thrown
  EXPECT_EQ(choice_, 0);
  EXPECT_EQ(key_, "\x1b");
  EXPECT_EQ(console::Screen().cells, before_);
}

TEST_F(VertMenuTest, ListAtTheRightEdgeIsClippedAndRestored) {
  RunModal(Numbered(3), 2, 10, 25, "Down Enter");  // cursor column 5: fits
  Start("Down Enter");
  console::Locate(2, 70);  // frame to column 83, shadow to 85
  choice_ = 1;
  ListMode mode = ListMode::kModal;
  VertMenu(Numbered(3), choice_, 10, 25, key_, mode, colours_, state_);
  EXPECT_EQ(choice_, 2);
  EXPECT_EQ(console::Screen().cells, before_);
}

}  // namespace
}  // namespace picklist

namespace picklist {
namespace {

// The mouse on a list opened under row 3 at column 10 (items from row 4, frame columns 10
// and 21, the track at 21 when it scrolls): a click on an item chooses it as Enter would, a
// click beside the items does nothing, the arrows move a line.
TEST_F(VertMenuTest, AClickOnAnItemChoosesIt) {
  using console::KeyEvent;
  struct Case {
    const char* what;
    int items, lastRow;
    std::vector<KeyEvent> clicks;  // then Esc
    std::string key;
    int choice;
  } cases[] = {
      {"the third item", 5, 25, {KeyEvent::Click(6, 14)}, "\r", 3},
      {"its last column", 5, 25, {KeyEvent::Click(4, 20)}, "\r", 1},
      {"the frame, then the fifth", 5, 25, {KeyEvent::Click(4, 10), KeyEvent::Click(8, 12)}, "\r", 5},
      {"below the list", 5, 25, {KeyEvent::Click(12, 14)}, "\x1b", 1},
      // Five lines down: the sixth item is chosen and the list has scrolled by one.
      {"the down arrow five times, then the top row", 9, 8,
       {KeyEvent::Click(8, 21), KeyEvent::Click(8, 21), KeyEvent::Click(8, 21), KeyEvent::Click(8, 21),
        KeyEvent::Click(8, 21), KeyEvent::Click(4, 12)},
       "\r", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start("Esc");
    for (const KeyEvent& k : c.clicks) console::QueueTypedKey(k);
    console::Locate(3, 10);
    choice_ = 1;
    ListMode mode = ListMode::kModal;
    VertMenu(Numbered(c.items), choice_, 8, c.lastRow, key_, mode, colours_, state_);
    EXPECT_EQ(key_, c.key);
    EXPECT_EQ(choice_, c.choice);
  }
}

// On a terminal of 40 rows a list too long for the 80 x 25 screen takes the rows below it,
// keeping as many rows free at the bottom as the caller asked (lastRow 24: one); a list
// that fits stays as it is. Opened under row 5: items from row 6.
TEST_F(VertMenuTest, ATallerTerminalLendsItsRowsToAListTooLongForTheScreen) {
  using console::KeyEvent;
  struct Case {
    const char* what;
    const char* rows;  // VLTR_ROWS
    int items;
    std::vector<KeyEvent> keys;  // then Enter
    int choice;
  } cases[] = {
      // Rows 6-24 show 19 items at 25 rows: a page down. Rows 6-39 show 34 at 40, and a page
      // down goes to the last page, items 27-60.
      {"a page at 25 rows", nullptr, 60, {KeyEvent::Extended(console::scan::kPgDn)}, 20},
      {"a page at 40 rows", "40", 60, {KeyEvent::Extended(console::scan::kPgDn)}, 27},
      {"a click on row 35, below the 80 x 25 screen", "40", 60, {KeyEvent::Click(35, 14)}, 30},
      {"a list of 30 fits whole: no track, its last item on row 35", "40", 30, {KeyEvent::Click(35, 21)}, 30},
      {"a list that fits the 80 x 25 screen", "40", 5, {KeyEvent::Click(35, 14), KeyEvent::Click(8, 14)}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.rows) setenv("VLTR_ROWS", c.rows, 1);
    Start("Enter");
    unsetenv("VLTR_ROWS");
    for (const KeyEvent& k : c.keys) console::QueueTypedKey(k);
    console::Locate(5, 10);
    choice_ = 1;
    ListMode mode = ListMode::kModal;
    VertMenu(Numbered(c.items), choice_, 8, 24, key_, mode, colours_, state_);
    EXPECT_EQ(choice_, c.choice);
    EXPECT_EQ(console::ScreenRows(), console::kRows);
    EXPECT_EQ(console::Screen().cells, before_) << "screen not restored";
  }
}

}  // namespace
}  // namespace picklist
