// The monthly summary as a rider meets it: Misc Reports > Monthly Summary in vltrlog, in a
// pseudo-terminal, the questions answered, the file written and printed, and vltrlog back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/harness/pty_session.h"
#include "tests/summary/logbook_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace keys = e2e::keys;

TEST(RecapgenE2e, MonthlySummaryFromTheMiscReportsMenuAndBack) {
  testdir::TempDir dir;
  summary_test::WriteFixtureLogbook(dir.path());
  const fs::path printer = dir.path() / "printout.prn";
  e2e::Options o;
  o.program = "vltrlog";
  o.cwd = dir.path().string();
  o.env = {{"VLTR_SOUND", "off"}, {"VLTR_LPT1", printer.string()}};
  e2e::PtySession s(o);
  ASSERT_TRUE(s.WaitForText("Misc Reports"));
  s.Send(keys::kRight);
  s.Send(keys::kRight);
  ASSERT_TRUE(s.WaitForText("Monthly Summary"));
  for (int i = 1; i < 9; ++i) s.Send(keys::kDown);
  s.Send(keys::kEnter);
  ASSERT_TRUE(s.WaitForRow(3, "Enter Month for summary (1-12, 13 for whole year):"));
  s.Send("3");
  s.Send(keys::kEnter);
  ASSERT_TRUE(s.WaitForRow(3, "    March"));
  s.Send("91");
  s.Send(keys::kEnter);
  ASSERT_TRUE(s.WaitForRow(5, "1991"));
  ASSERT_TRUE(s.WaitForText("Standard Summary"));
  s.Send(keys::kEnter);
  ASSERT_TRUE(s.WaitForRow(7, "Press [ESC] to return to VLTRLOG.  Press any other key to continue."));
  s.Send(" ");
  // The summary on the screen at once, a page at a time; Esc goes to the print question.
  ASSERT_TRUE(s.WaitForRow(25, "Press any key to see more, [Esc] to stop."));
  ASSERT_TRUE(s.WaitForRow(8, "All Rides"));
  s.Send(" ");
  ASSERT_TRUE(s.WaitForRow(1, "Hour Started"));
  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitForRow(21, "Monthly Summary Report compilation complete!"));
  EXPECT_TRUE(fs::exists(dir.path() / "03-1991.SUM"));
  s.Send(" ");
  // Printed and told where, then vltrlog starts again, on the Misc Reports menu it left.
  ASSERT_TRUE(s.WaitForRow(25, "Printed to " + printer.string()));
  s.Send(" ");
  ASSERT_TRUE(s.WaitForText("Riders-Complete"));
  // The pages themselves are checked headless; here: the summary reached the printer.
  const std::string printout = testdir::ReadFile(printer.string());
  const std::string file = testdir::ReadFile((dir.path() / "03-1991.SUM").string());
  EXPECT_EQ(printout.substr(0, 160), file.substr(0, 160));
  EXPECT_NE(printout.find("\f"), std::string::npos);
  EXPECT_EQ(printout.substr(printout.size() - 100), file.substr(file.size() - 100));
  EXPECT_TRUE(s.Running());
}

}  // namespace
