// vlrpt in a pseudo-terminal, as a rider uses it: the screen pager, a deferred file that
// exists, a chained pair, a criteria form started with F2, and the exit prompt that starts
// vltrlog.
#include <gtest/gtest.h>

#include "tests/e2e/harness/pty_session.h"
#include "tests/report/logbook.h"

namespace {

using rpt::ReportBook;
using rpt::RideList;
namespace keys = e2e::keys;

// The program runs inside the book's directory, so it finds the report and the data by bare name.
// The fixed date and the silenced sound keep runs alike.
e2e::Options At(const ReportBook& book, const std::string& report) {
  e2e::Options o;
  o.program = (book.Dir() / "vlrpt").string();
  o.args = {report};
  o.cwd = book.Dir().string();
  o.env = {{"VLTR_TODAY", "12-24-2026"}, {"VLTR_SOUND", "off"}};
  return o;
}

// Rides named "Ride 1" to "Ride n", and SCR.RPT listing them on the screen, a line each.
void PutRidesOnScreen(ReportBook& book, int n, const std::string& dataLine) {
  const std::string old = std::filesystem::current_path();
  std::filesystem::current_path(book.Dir());
  std::vector<rpt::Record> rides;
  for (int i = 1; i <= n; ++i)
    rides.push_back(rpt::Record(rpt::kRideForm).Text(1, "Ride " + std::to_string(i)).Single(2, i));
  rpt::WriteRecords("RIDE", rides);
  std::filesystem::current_path(old);
  book.Put("SCR.RPT", rpt::Lines({"File: RIDE", "Type: Scrn:", "Fields: NAME", ".Enddef", "Rides", ".Data", dataLine}));
}

TEST(VlrptTerminal, TheScreenPagerWaitsForAKeyAndEscAbandons) {
  ReportBook book;
  PutRidesOnScreen(book, 60, "@@@@@@@@@@@@");
  e2e::PtySession s(At(book, "SCR"));
  // The header and 23 rides fill 24 lines; the pager then waits.
  ASSERT_TRUE(s.WaitForText("Ride 23"));
  // The prompt is drawn last, then the pager waits: nothing more comes before a key.
  ASSERT_TRUE(s.WaitForRow(25, "Press any key to see more, [Esc] to stop."));
  EXPECT_EQ(s.ScreenText().find("Ride 24"), std::string::npos);
  s.Send(keys::kSpace);
  ASSERT_TRUE(s.WaitForText("Ride 47"));
  ASSERT_TRUE(s.WaitForRow(25, "Press any key to see more, [Esc] to stop."));
  EXPECT_EQ(s.ScreenText().find("Ride 48"), std::string::npos);
  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitForText("Report Abandoned!"));
  ASSERT_TRUE(s.WaitForRow(25, "Press [Esc] to return to the shell.  Press any other key to run VLTRLOG."));
  s.Send("x");
  ASSERT_TRUE(s.WaitExit().has_value());
  EXPECT_TRUE(book.Returned());
}

// A terminal of 40 rows: the pages take all of it, the pager's prompt its last row; the
// exit prompt then stands on the 80 x 25 screen in the middle, under the report's end.
TEST(VlrptTerminal, ATallTerminalShowsTallerPages) {
  ReportBook book;
  PutRidesOnScreen(book, 60, "@@@@@@@@@@@@");
  e2e::Options o = At(book, "SCR");
  o.rows = 40;
  o.cols = 120;
  e2e::PtySession s(o);
  // The header and 38 rides fill 39 lines.
  ASSERT_TRUE(s.WaitForRow(40, "Press any key to see more, [Esc] to stop."));
  ASSERT_TRUE(s.WaitForRow(1, "Rides"));
  ASSERT_TRUE(s.WaitForRow(39, "Ride 38"));
  EXPECT_EQ(s.Row(1).substr(20, 5), "Rides");
  EXPECT_EQ(s.Row(39).substr(20, 7), "Ride 38");
  EXPECT_EQ(s.ScreenText().find("Ride 39"), std::string::npos);
  s.Send(keys::kSpace);
  const int top = (40 - 25) / 2;
  ASSERT_TRUE(s.WaitForRow(top + 25, "Press [Esc] to return to the shell."));
  ASSERT_TRUE(s.WaitForText("Ride 60"));
  EXPECT_NE(s.Row(top + 25).find("Press [Esc] to return to the shell."), std::string::npos) << s.ScreenText();
  EXPECT_NE(s.ScreenText().find("Ride 60"), std::string::npos) << s.ScreenText();
  s.Send(keys::kEsc);
  EXPECT_EQ(s.WaitExit(), 0);
}

// The list of report files on a terminal of 40 rows: 30 names under row 4 need rows 5 to 34,
// past the 80 x 25 screen, and get them, at each new size; Esc gives the 80 x 25 screen back,
// in the middle.
TEST(VlrptTerminal, ATallTerminalShowsTheWholeListOfReports) {
  ReportBook book;
  for (int i = 1; i <= 30; ++i) book.Put("R" + std::to_string(100 + i) + ".RPT", RideList("OUT.TXT"));
  e2e::Options o = At(book, "*.RPT");
  o.rows = 40;
  e2e::PtySession s(o);
  ASSERT_TRUE(s.WaitForRow(5, "R101.RPT"));
  ASSERT_TRUE(s.WaitForRow(34, "R130.RPT"));
  ASSERT_TRUE(s.WaitForRow(35, "\u255A"));
  EXPECT_NE(s.Row(5).find("R101.RPT"), std::string::npos) << s.ScreenText();
  EXPECT_NE(s.Row(34).find("R130.RPT"), std::string::npos) << s.ScreenText();
  EXPECT_NE(s.Row(35).find("\u255A"), std::string::npos) << s.ScreenText();  // the frame under it
  // A smaller terminal: the list opens again down to its last row, and scrolls.
  s.Resize(30, 80);
  ASSERT_TRUE(s.WaitForRow(30, "R126.RPT"));
  EXPECT_NE(s.Row(30).find("\u2193"), std::string::npos) << s.ScreenText();  // the down arrow
  EXPECT_EQ(s.ScreenText().find("R127.RPT"), std::string::npos) << s.ScreenText();
  s.Resize(44, 80);
  ASSERT_TRUE(s.WaitForRow(34, "R130.RPT"));
  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitForTextGone("R130.RPT"));
  // Back at the name, on the 80 x 25 screen in the middle of the terminal.
  EXPECT_TRUE(s.WaitForRow((44 - 25) / 2 + 2, "Report Specification:"));
}

TEST(VlrptTerminal, EscAtThePagerLeavesNothingOfTheLastLineBesideTheWord) {
  ReportBook book;
  PutRidesOnScreen(book, 30, "@@@@@@@@@@@@ ridden on the long loop past the lake and home again");
  e2e::PtySession s(At(book, "SCR"));
  ASSERT_TRUE(s.WaitForText("Ride 23"));
  ASSERT_TRUE(s.WaitForRow(25, "Press any key to see more, [Esc] to stop."));
  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitForText("Report Abandoned!"));  // the rest of that picture comes with it
  int row = 1;
  while (row <= 25 && s.Row(row).find("Report Abandoned!") == std::string::npos) ++row;
  ASSERT_LE(row, 25);
  EXPECT_EQ(s.Row(row).substr(0, 17), "Report Abandoned!");
  EXPECT_EQ(s.Row(row).find_first_not_of(' ', 17), std::string::npos) << s.Row(row);
}

// Esc at the overwrite question abandons the report but not the program, which goes on to the exit
// prompt. A second Esc there ends it with status 0, without vltrlog being started.
TEST(VlrptTerminal, DeferToAnExistingFileAndEscWritesNothing) {
  ReportBook book;
  book.Put("LIST.RPT", RideList("Defer"));
  book.Put("OLD.TXT", "old\r\n");
  e2e::PtySession s(At(book, "LIST"));
  ASSERT_TRUE(s.WaitForText("Scrn:"));
  s.Send(keys::kEnter);
  ASSERT_TRUE(s.WaitForText("Send Report to File:"));
  s.Send("OLD.TXT");
  s.Send(keys::kEnter);
  ASSERT_TRUE(s.WaitForText("File ``OLD.TXT'' already exists!"));
  ASSERT_TRUE(s.WaitForText("Overwrite file."));
  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitForRow(25, "Press [Esc] to return to the shell."));
  s.Send(keys::kEsc);
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(book.File("OLD.TXT"), "old\r\n");
  EXPECT_FALSE(book.Returned());
}

TEST(VlrptTerminal, AChainedPairRunsInTurn) {
  ReportBook book;
  // A has a fixed destination and runs without asking, while B asks for one. Each names the other,
  // so the chain would go on without end; the question for B is where the test can step in and
  // leave.
  book.Put("A.RPT", RideList("A.TXT", rpt::Lines({"Chain: B"})));
  book.Put("B.RPT", RideList("Defer", rpt::Lines({"Chain: A"})));
  e2e::PtySession s(At(book, "A"));
  ASSERT_TRUE(s.WaitForText("Scrn:"));  // A is done, B asks for its destination
  EXPECT_TRUE(book.Has("A.TXT"));
  s.Send(keys::kEnter);
  ASSERT_TRUE(s.WaitForText("Send Report to File:"));
  s.Send("B.TXT");
  s.Send(keys::kEnter);
  ASSERT_TRUE(s.WaitForText("Lpt3:"));  // B is done, A ran again, B asks again
  EXPECT_TRUE(book.Has("B.TXT"));
  // Esc in the destination list goes back to vltrlog, not to the exit prompt.
  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitExit().has_value());
  EXPECT_TRUE(book.Returned());
}

TEST(VlrptTerminal, ACriteriaFormFilledAndStartedWithF2) {
  ReportBook book;
  {
    const std::string old = std::filesystem::current_path();
    std::filesystem::current_path(book.Dir());
    rpt::WriteForm("CRIT", {{"CNAME", 1, 12}, {"CMILES", 4, 4, 1}});
    std::filesystem::current_path(old);
  }
  // Two zero bytes, then 80 pairs of a character and the value 0x1F, make a block of 2 + 160 = 162
  // bytes. That fits in one byte, so the size below is written as this byte followed by a zero.
  // The length 5 is given for the leading bytes because a plain C string would end at the first
  // zero.
  std::string block = {static_cast<char>(0), static_cast<char>(0)};
  std::string row = "Criteria";
  row.resize(80, ' ');
  for (char c : row) block += std::string{c, 0x1F};
  book.Put("CRIT.SCR", std::string("\xFD\0\0\0\0", 5) + static_cast<char>(block.size()) + '\0' + block);
  book.Put("LIST.RPT", RideList("OUT.TXT", rpt::Lines({"Formname: CRIT", "Criteria: NAME = Form; CNAME",
                                                       "Criteria: And MILES > Form; CMILES"})));
  e2e::PtySession s(At(book, "LIST"));
  ASSERT_TRUE(s.WaitForRow(25, "Press [F2] to start printing report, [Esc] to abandon report."));
  ASSERT_TRUE(s.WaitForRow(1, "Criteria"));
  // The letter goes into CNAME and matches the start of Alpine whatever the case. CMILES stays
  // empty and does not shut out the 20-mile ride, so the report lists Alpine alone and totals
  // 20.0.
  s.Send("a");
  s.Send(keys::kEnter);
  s.Send(keys::kF2);
  ASSERT_TRUE(s.WaitForRow(25, "Press [Esc] to return to the shell."));
  EXPECT_EQ(book.File("OUT.TXT"), "Rides\r\nAlpine    20.0 Road  \r\nTotal     20.0\r\n\f");
  s.Send(keys::kEsc);
  EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace
