// The mouse in vltrlog on a real terminal: a click on a menu title and on one of its items,
// a click on the key line, the screen centred in a larger window, and VLTR_MOUSE=off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/harness/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::PtySession;

// A press and release of the left button on a cell, as xterm reports them (1-based).
std::string Click(int row, int col) {
  const std::string at = std::to_string(col) + ";" + std::to_string(row);
  return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

class Mouse : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string init = std::string(VLTR_BIN_DIR) + "/vltrlog --init --sample '" +
                             (dir_.path() / "log").string() + "' >/dev/null";
    ASSERT_EQ(std::system(init.c_str()), 0);
  }
  e2e::Options Vltrlog(int rows = 25, int cols = 80) {
    e2e::Options o;
    o.program = "vltrlog";
    o.cwd = (dir_.path() / "log").string();
    o.rows = rows;
    o.cols = cols;
    o.env = {{"VLTR_SOUND", "off"}};
    o.unsetEnv = {"VLTR_MOUSE"};
    return o;
  }
  testdir::TempDir dir_{false};
};

// "File" on the bar (column 5 of row 1), its second item "Bike File" on row 4, then
// "Esc-Quit" on the form's key line; in a window of 120 x 40 the same cells lie 7 rows and
// 20 columns further on.
TEST_F(Mouse, ClicksChooseAMenuItemAndActAsTheKeyLinesKeys) {
  for (const auto& [rows, cols] : {std::pair{25, 80}, std::pair{40, 120}}) {
    SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
    const int top = (rows - 25) / 2, left = (cols - 80) / 2;
    PtySession s(Vltrlog(rows, cols));
    ASSERT_TRUE(s.WaitForText("Choose from the menu bar above"));
    ASSERT_TRUE(s.WaitUntil([&] { return s.Output().find("\x1b[?1000h") != std::string::npos; }));
    s.Send(Click(top + 1, left + 6));
    ASSERT_TRUE(s.WaitForText("Bike File"));
    s.Send(Click(top + 4, left + 8));
    ASSERT_TRUE(s.WaitForText("Esc-Quit"));
    EXPECT_TRUE(s.WaitForText("Bikes"));
    s.Send(Click(top + 25, left + 78));
    EXPECT_TRUE(s.WaitForTextGone("Esc-Quit"));
    EXPECT_TRUE(s.WaitForText("Bike File"));  // back at the menu, where it was
    // A click beside the screen is nothing at all.
    if (top > 0) {
      s.Send(Click(1, 1));
      // Only a quiet spell shows that nothing was drawn for it; the menu is there already.
      EXPECT_TRUE(s.WaitStable());
      EXPECT_TRUE(s.WaitForText("Bike File"));
    }
    // "Quit", the last title, has no drop-down: a click chooses it.
    s.Send(Click(top + 1, left + 67));
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_NE(s.Output().find("\x1b[?1000h"), std::string::npos);
    EXPECT_NE(s.Output().rfind("\x1b[?1000l"), std::string::npos);  // given back
  }
}

TEST_F(Mouse, OffLeavesTheMouseToTheTerminal) {
  e2e::Options o = Vltrlog();
  o.env["VLTR_MOUSE"] = "off";
  PtySession s(o);
  // The mouse, when it is taken, is switched on before anything is drawn.
  ASSERT_TRUE(s.WaitForText("Choose from the menu bar above"));
  EXPECT_EQ(s.Output().find("\x1b[?1000h"), std::string::npos);
}

}  // namespace
