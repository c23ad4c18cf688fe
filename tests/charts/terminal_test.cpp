// vlgrph in a pseudo-terminal that shows no images (it answers the question without
// sixel): the text chart as the rider sees it, its keys and a window that grows.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/logbook.h"
#include "tests/charts/support.h"
#include "tests/e2e/harness/pty_session.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

class TextChartTerminal : public ::testing::Test {
 protected:
  TextChartTerminal() {
    fs::copy_file(fs::path(VLTR_BIN_DIR) / "vlgrph", dir_.path() / "vlgrph");
    testdir::WriteFile(dir_.path() / "vltrlog", "#!/bin/sh\necho started > returned.txt\n");
    fs::permissions(dir_.path() / "vltrlog", fs::perms::owner_all);
    chartstest::WriteFonts(dir_.path());
    testdir::CopyGeneralLibrary(dir_.path());
    std::string record(129, ' ');
    record[128] = 'H';
    testdir::WriteFile(dir_.path() / "SYSTEM.DAT", record);
  }
  e2e::Options Options(const std::string& fixture) {
    fs::copy_file(fs::path(VLTR_SOURCE_DIR) / "tests/charts/fixtures" / fixture,
                  dir_.path() / "VLGRPH.DAT", fs::copy_options::overwrite_existing);
    e2e::Options o;
    o.program = (dir_.path() / "vlgrph").string();
    o.cwd = dir_.path().string();
    o.unsetEnv = {"VLTR_IMAGE", "VLTR_LPT1", "COLORTERM", "TMUX", "STY"};
    return o;
  }
  testdir::TempDir dir_;
};

TEST_F(TextChartTerminal, ReadWithoutThePicture) {
  e2e::PtySession s(Options("bar1.dat"));
  ASSERT_TRUE(s.WaitForText("any other key returns to vltrlog"));
  const std::string screen = s.ScreenText();
  for (const char* t : {"Miles Ridden in", "the year 1990", "380", "305", "230", "155", "80",
                        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct",
                        "Nov", "Dec"})
    EXPECT_NE(screen.find(t), std::string::npos) << t << "\n" << screen;
  // The bars in the palette's colours (256-colour numbers); the words in the terminal's own.
  int jan = 0;
  for (int r = 1; r <= 25 && !jan; ++r)
    if (s.Row(r).find("Jan") != std::string::npos) jan = r;
  ASSERT_GT(jan, 2) << screen;
  bool coloured = false;
  for (int c = 1; c <= 80; ++c) coloured |= s.Cell(jan - 2, c).fg >= 16;
  EXPECT_TRUE(coloured) << screen;
  EXPECT_EQ(s.Cell(jan, static_cast<int>(s.Row(jan).find("Jan")) + 1).fg, -1);
  EXPECT_FALSE(s.CursorVisible());

  s.Send("P");
  EXPECT_TRUE(s.WaitForRow(25, "Printed to LPT1.PRN"));
  EXPECT_TRUE(s.WaitForText("Miles Ridden in"));  // the chart stays
  s.Send("x");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_TRUE(fs::exists(dir_.path() / "returned.txt"));
  EXPECT_FALSE(testdir::ReadFile(dir_.path() / "LPT1.PRN").empty());
}

TEST_F(TextChartTerminal, AGrowingWindowGetsTheRoom) {
  e2e::PtySession s(Options("line.dat"));
  ASSERT_TRUE(s.WaitForText("Avg Speed for"));
  // Too small: the request to enlarge, not a chart that wraps.
  s.Resize(20, 60);
  EXPECT_TRUE(s.WaitForText("Please enlarge"));
  s.Resize(40, 120);
  // The key line moves to the new last row.
  EXPECT_TRUE(s.WaitForRow(40, "any other key returns to vltrlog")) << s.ScreenText();
  for (const char* t : {"River Loop", "03-02", "05-03", "14.2", "17.3"})
    EXPECT_NE(s.ScreenText().find(t), std::string::npos) << t << "\n" << s.ScreenText();
  s.Send(" ");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST_F(TextChartTerminal, WithoutColoursPatternsInstead) {
  e2e::Options o = Options("bar2.dat");
  o.env["NO_COLOR"] = "1";
  e2e::PtySession s(o);
  ASSERT_TRUE(s.WaitForText("Mileage Goal"));
  const std::string screen = s.ScreenText();
  EXPECT_NE(screen.find("\u2592\u2592 Mileage Goal"), std::string::npos) << screen;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) EXPECT_LT(s.Cell(r, c).fg, 16) << r << "," << c;
  s.Send("\r");
  EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace
