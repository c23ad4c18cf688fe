#include "services/screen_pager.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/screen.h"
#include "tests/support/headless_console.h"

namespace services {
namespace {

std::string Row(int r) { return console::ReadScreenText(r, 1, console::kCols); }

std::string Lines(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

class ScreenPagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::Screen() = console::ScreenBuffer{};
    console::ClearScreen();
    console::Locate(1, 1);
  }
  void TearDown() override { console::StopConsole(); }
};

TEST(ScreenLines, CountsLineEndsAndLongLines) {
  struct Case {
    const char* text;
    int lines;
  } cases[] = {
      {"", 0},       {"a\r\n", 1},   {"a\rb\r", 2},  {"a\nb\n", 0},
      {"\f\r\n", 1}, {"x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenLines(c.text), c.lines) << c.text;
  EXPECT_EQ(ScreenLines(std::string(80, 'x') + "\r\n"), 2);
  EXPECT_EQ(ScreenLines(std::string(160, 'x')), 2);
}

TEST_F(ScreenPagerTest, AFullScreenWaitsWithThePromptOnRow25ThenGoesOn) {
  // The key script ends at the wait: what is on the screen then is what the rider sees.
  console::StartHeadlessConsole("");
  ScreenPager pager;
  EXPECT_TRUE(pager.Write(Lines(1, 24)));
  EXPECT_EQ(Row(24).substr(0, 7), "line 24");
  EXPECT_THROW(pager.Write(Lines(25, 25)), console::ScriptExhausted);
  EXPECT_NE(Row(25).find("Press any key to see more, [Esc] to stop."), std::string::npos) << Row(25);
}

TEST_F(ScreenPagerTest, AnyKeyClearsThePromptAndShowsTheNextPage) {
  console::StartHeadlessConsole("Space");
  ScreenPager pager;
  EXPECT_TRUE(pager.Write(Lines(1, 24)));
  EXPECT_TRUE(pager.Write(Lines(25, 25)));
  EXPECT_EQ(Row(25).find("Press any key"), std::string::npos);
  EXPECT_EQ(Row(24).substr(0, 7), "line 25");
}

TEST_F(ScreenPagerTest, EscStopsAndNothingMoreIsShown) {
  console::StartHeadlessConsole("Esc");
  ScreenPager pager;
  EXPECT_TRUE(pager.Write(Lines(1, 24)));
  EXPECT_FALSE(pager.Write(Lines(25, 25)));
  EXPECT_TRUE(pager.Stopped());
  EXPECT_FALSE(pager.Write(Lines(26, 26)));
  // Row 25 is given back as it was.
  EXPECT_EQ(Row(25).find_first_not_of(' '), std::string::npos) << Row(25);
  EXPECT_EQ(Row(24).substr(0, 7), "line 24");
}

TEST_F(ScreenPagerTest, TextOnRow25IsPutBackAfterTheWait) {
  console::StartHeadlessConsole("Space");
  console::Locate(2, 1);  // the page starts below the top, so row 25 holds text at the wait
  ScreenPager pager;
  EXPECT_TRUE(pager.Write(Lines(1, 24)));
  EXPECT_TRUE(pager.Write("more"));  // no line end: it stands on row 25 at the wait
  EXPECT_TRUE(pager.Write(Lines(25, 25)));
  EXPECT_EQ(Row(24).substr(0, 11), "moreline 25");
}

// A terminal of 40 rows: pages of 39 lines, the prompt on row 40; when the pager is done
// the 80 x 25 screen keeps the end of the text, under which the next question goes.
TEST_F(ScreenPagerTest, ATallerTerminalTakesLongerPagesAndKeepsTheirEnd) {
  setenv("VLTR_ROWS", "40", 1);
  console::StartHeadlessConsole("Space");
  unsetenv("VLTR_ROWS");
  ScreenPager pager;
  EXPECT_TRUE(pager.Write(Lines(1, 39)));
  EXPECT_EQ(console::ScreenRows(), 40);
  EXPECT_EQ(Row(39).substr(0, 7), "line 39");
  EXPECT_TRUE(pager.Write(Lines(40, 45)));  // waits once (Space), then goes on
  EXPECT_EQ(Row(39).substr(0, 7), "line 45");
  EXPECT_THROW(pager.End(), console::ScriptExhausted);
  EXPECT_NE(Row(40).find("Press any key to see more"), std::string::npos) << Row(40);
}

// Stopped with Esc or ended, the pager gives the terminal's rows back at once, so that what
// follows it (a word, a question) goes on the 80 x 25 screen under the end of the text.
TEST_F(ScreenPagerTest, StoppedOrEndedATallPagerKeepsTheEndOfItsText) {
  struct Case {
    const char* what;
    const char* script;
    bool read;  // End's answer
  } cases[] = {{"Esc at the last page", "Esc", false}, {"a key at the last page", "Space", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    setenv("VLTR_ROWS", "40", 1);
    console::StartHeadlessConsole(c.script);
    unsetenv("VLTR_ROWS");
    ScreenPager pager;
    EXPECT_TRUE(pager.Write(Lines(1, 30)));
    EXPECT_EQ(console::ScreenRows(), 40);
    EXPECT_EQ(pager.End(), c.read);
    EXPECT_EQ(console::ScreenRows(), 25);
    // Lines 7 to 30 on rows 1 to 24, the cursor under them.
    EXPECT_EQ(Row(1).substr(0, 7), "line 7 ");
    EXPECT_EQ(Row(24).substr(0, 7), "line 30");
    EXPECT_EQ(console::CursorRow(), 25);
  }
}

}  // namespace
}  // namespace services
