// vlrpt as a program, headless: the command tail, the chooser, deferred destinations,
// printers, the criteria form, chaining, the messages and the exit prompt.
#include <gtest/gtest.h>

#include "tests/report/logbook.h"

namespace {

using calctest::Logbook;
using rpt::ReportBook;
using rpt::RideList;

const char* kExitPrompt = "    Press [Esc] to return to DOS.  Press any other key to run VLTRLOG.";

bool Shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

TEST(Vlrpt, ABareKeyGetsRptAndTheReportIsWritten) {
  ReportBook book;
  book.Put("LIST.RPT", RideList("OUT.TXT"));
  EXPECT_EQ(book.RunWith("LIST", "\"x\""), 0);
  EXPECT_EQ(book.File("OUT.TXT"),
            "Rides\r\nAlpine    20.0 Road  \r\nCoast     40.0 Gravel\r\nLake      30.0 Road  \r\n"
            "Total     90.0\r\n\f");
  EXPECT_TRUE(book.Returned());  // any key but Esc at the exit prompt runs vltrlog
  EXPECT_EQ(book.File("returned.txt"), "started ");
}

TEST(Vlrpt, EscAtTheExitPromptEndsWithoutVltrlog) {
  ReportBook book;
  book.Put("LIST.RPT", RideList("OUT.TXT"));
  // The exit prompt is the only wait: Esc comes after the report has been written.
  EXPECT_EQ(book.RunWith("LIST.RPT", "Snap"), 3);
  EXPECT_TRUE(Shows(book.LastScreen(), kExitPrompt));
  EXPECT_TRUE(book.Has("OUT.TXT"));
  EXPECT_FALSE(book.Returned());
}

TEST(Vlrpt, MessagesEndAtTheExitPrompt) {
  struct Case {
    const char* what;
    std::string file, tail;
    std::vector<std::string> lines;
  } cases[] = {
      {"a missing report", "", "NOPE", {"File: NOPE.RPT not found!  Cannot continue."}},
      {"an incomplete report", rpt::Lines({"File: RIDE", "Fields: NAME"}), "T",
       {"Incomplete or damaged report file.", "Missing - Report Type!"}},
      {"no data template", rpt::Lines({"File: RIDE", "Type: OUT.TXT", "Fields: NAME", ".Enddef", "x"}), "T",
       {"Field layout is missing.  The report file has no .Data section."}},
      {"a missing form", rpt::Lines({"File: GONE", "Type: OUT.TXT", "Fields: NAME", ".Enddef", ".Data", "@"}),
       "T", {"File: GONE.FRM not found!  Cannot continue."}},
      {"a bad field name", rpt::Lines({"File: RIDE", "Type: OUT.TXT", "Fields: NOSUCH", ".Enddef", ".Data", "@"}),
       "T", {"Bad Field Name!  -->NOSUCH"}},
      {"bad criteria", RideList("OUT.TXT", rpt::Lines({"Criteria: MILES 20"})), "T",
       {" MILES 20", " ^", "Incomplete Criteria!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportBook book;
    if (!c.file.empty()) book.Put("T.RPT", c.file);
    EXPECT_EQ(book.RunWith(c.tail, ""), 3);
    const std::string screen = book.LastScreen();
    for (const std::string& line : c.lines) EXPECT_TRUE(Shows(screen, line)) << screen;
    EXPECT_TRUE(Shows(screen, kExitPrompt));
    EXPECT_FALSE(book.Has("OUT.TXT"));
  }
}

TEST(Vlrpt, TheChooserListsTheReports) {
  ReportBook book;
  book.Put("LIST.RPT", RideList("OUT.TXT"));
  // A single match is still listed, because the pattern holds "*".
  EXPECT_EQ(book.RunWith("", "Snap Enter \"x\""), 0);
  auto screens = book.Screens();
  ASSERT_FALSE(screens.empty());
  EXPECT_TRUE(Shows(Logbook::RowOf(screens[0], 2), "Report Specification:*.Rpt"));
  EXPECT_TRUE(Shows(Logbook::RowOf(screens[0], 5), "LIST.RPT"));
  EXPECT_TRUE(book.Has("OUT.TXT"));
}

TEST(Vlrpt, APatternThatMatchesNothingKeepsTheUserInThePattern) {
  ReportBook book;
  book.Put("LIST.RPT", RideList("OUT.TXT"));
  // Esc in the list edits the pattern; one that matches nothing says so until it is emptied.
  EXPECT_EQ(book.RunWith("", "Esc Home Del Del Del Del Del \"Q*.RPT\" Enter Snap "
                             "Home Del Del Del Del Del Del Enter Snap"), 3);
  auto screens = book.Screens();
  ASSERT_GE(screens.size(), 2u);
  EXPECT_TRUE(Shows(Logbook::RowOf(screens[0], 25), "No Files Found"));
  EXPECT_TRUE(Shows(screens[1], kExitPrompt));
  EXPECT_FALSE(book.Has("OUT.TXT"));
}

TEST(Vlrpt, DeferredToAnExistingFile) {
  struct Case {
    const char* what;
    const char* answer;
    std::string after;
  } cases[] = {
      {"Esc in the add/overwrite list writes nothing", "Esc", "old\r\n"},
      {"add", "Enter", "old\r\nRides\r\n"},
      {"overwrite", "Down Enter", "Rides\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportBook book;
    book.Put("LIST.RPT", RideList("Defer"));
    book.Put("OLD.TXT", "old\r\n");
    book.RunWith("LIST", std::string("Enter \"OLD.TXT\" Enter Snap ") + c.answer + " Snap");
    EXPECT_EQ(book.File("OLD.TXT").substr(0, c.after.size()), c.after);
    if (std::string(c.answer) == "Esc") {
      EXPECT_EQ(book.File("OLD.TXT"), c.after);
    }
    auto screens = book.Screens();
    ASSERT_FALSE(screens.empty());
    EXPECT_TRUE(Shows(Logbook::RowOf(screens[0], 2), "File ``OLD.TXT'' already exists!"));
  }
}

TEST(Vlrpt, PrintersAndTheNotReadyPrompt) {
  ReportBook book;
  book.Put("LIST.RPT", RideList("Lpt2:", rpt::Lines({"Init: 27,69", "Uninit: 27,70"})));
  book.RunWith("LIST", "\"x\"", "VLTR_LPT2=printed.prn");
  EXPECT_EQ(book.File("printed.prn").substr(0, 9), "\x1b\x45Rides\r\n");
  EXPECT_EQ(book.File("printed.prn").substr(book.File("printed.prn").size() - 3), "\f\x1b\x46");
  // A printer that cannot be reached: the prompt until Esc, then the exit prompt.
  book.RunWith("LIST", "Snap Space Esc Snap", "VLTR_LPT2=/no/such/dir/p.prn");
  auto screens = book.Screens();
  ASSERT_GE(screens.size(), 2u);
  EXPECT_TRUE(Shows(Logbook::RowOf(screens[0], 25),
                    "Printer not Ready!   Press any key to try again or [Esc] to cancel report"));
  EXPECT_TRUE(Shows(Logbook::RowOf(screens[0], 24),
                    "Printer 2 is not ready, nothing was printed: /no/such/dir/p.prn"));
  EXPECT_TRUE(Shows(Logbook::RowOf(screens[0], 3), "Printing record        of  3 matching records."));
  EXPECT_TRUE(Shows(screens[1], kExitPrompt));
}

TEST(Vlrpt, ChainedReportsRunInTurnUntilEsc) {
  ReportBook book;
  book.Put("A.RPT", RideList("A.TXT", rpt::Lines({"Chain: B"})));
  book.Put("B.RPT", RideList("Defer", rpt::Lines({"Chain: A.RPT"})));
  // A, then B asks for its destination (a file), A again, B again: Esc there ends.
  EXPECT_EQ(book.RunWith("A", "Enter \"B.TXT\" Enter Esc \"x\""), 0);
  EXPECT_TRUE(book.Has("A.TXT"));
  EXPECT_EQ(book.File("B.TXT").substr(0, 7), "Rides\r\n");
  EXPECT_TRUE(book.Returned());
}

// The criteria form's screen image: row 5 holds the labels.
std::string CriteriaScreen(const std::string& labels) {
  std::string block = {static_cast<char>(160 * 4 & 0xFF), static_cast<char>(160 * 4 >> 8)};
  std::string row = labels;
  row.resize(80, ' ');
  for (char c : row) block += std::string{c, 0x1F};
  return std::string("\xFD\0\0\0\0", 5) + static_cast<char>(block.size() & 0xFF) +
         static_cast<char>(block.size() >> 8) + block;
}

TEST(Vlrpt, CriteriaFormFilledAndStartedWithF2) {
  ReportBook book;
  {
    const std::string old = std::filesystem::current_path();
    std::filesystem::current_path(book.Dir());
    rpt::WriteForm("CRIT", {{"CNAME", 1, 12}});
    std::filesystem::current_path(old);
  }
  book.Put("CRIT.SCR", CriteriaScreen("Ride name:"));
  book.Put("LIST.RPT", RideList("OUT.TXT", rpt::Lines({"Formname: CRIT", "Criteria: NAME = Form; CNAME",
                                                       "Fields: Form; CNAME"})));
  EXPECT_EQ(book.RunWith("LIST", "\"co\" Snap F2 \"x\""), 0);
  auto screens = book.Screens();
  ASSERT_FALSE(screens.empty());
  EXPECT_TRUE(Shows(Logbook::RowOf(screens[0], 5), "Ride name:"));
  EXPECT_TRUE(Shows(Logbook::RowOf(screens[0], 25), "Press [F2] to start printing report, [Esc] to abandon report."));
  EXPECT_EQ(book.File("OUT.TXT"), "Rides\r\nCoast     40.0 Gravel\r\nTotal     40.0\r\n\f");
  // Esc in the form abandons the report.
  std::filesystem::remove(book.Dir() / "OUT.TXT");
  EXPECT_EQ(book.RunWith("LIST", "Esc Snap"), 3);
  EXPECT_TRUE(Shows(book.LastScreen(), kExitPrompt));
  EXPECT_FALSE(book.Has("OUT.TXT"));
}

TEST(Vlrpt, TheDataFilesOwnFormSelectsByItsMatchRanges) {
  ReportBook book;
  book.Put("RIDE.SCR", CriteriaScreen("Ride"));
  book.Put("LIST.RPT", RideList("OUT.TXT", rpt::Lines({"Formname: RIDE"})));
  // Name: nothing; miles: a range of 25 and more; then F2.
  EXPECT_EQ(book.RunWith("LIST", "Enter \">25\" Enter F2 \"x\""), 0);
  EXPECT_EQ(book.File("OUT.TXT"), "Rides\r\nCoast     40.0 Gravel\r\nLake      30.0 Road  \r\nTotal     70.0\r\n\f");
}

TEST(Vlrpt, TheScreenPagerWaitsEvery24Lines) {
  ReportBook book;
  std::string layout = rpt::Lines({"File: RIDE", "Type: Scrn:", "Fields: NAME", ".Enddef"});
  for (int i = 0; i < 22; ++i) layout += "Header line " + std::to_string(i + 1) + "\r\n";
  layout += rpt::Lines({".Data", "@@@@@@@@"});
  book.Put("SCR.RPT", layout);
  // Headless, the wait is seen by what follows it: the third ride after the key, the screen
  // scrolled by one line (the pty test watches the wait itself).
  EXPECT_EQ(book.RunWith("SCR", "Space Snap \"x\""), 0);
  auto screens = book.Screens();
  ASSERT_GE(screens.size(), 1u);
  EXPECT_TRUE(Shows(screens[0], "Lake"));
  EXPECT_TRUE(Shows(Logbook::RowOf(screens[0], 1), "Header line 2"));
  EXPECT_FALSE(Shows(screens[0], "Printing record"));
  // Esc at the pager abandons.
  EXPECT_EQ(book.RunWith("SCR", "Esc Snap"), 3);
  EXPECT_TRUE(Shows(book.LastScreen(), "Report Abandoned!"));
}

}  // namespace

namespace {

TEST(Vlrpt, SerialPortsGoWhereVltrComSays) {
  struct Case {
    const char* what;
    const char* setting;  // VLTR_COM1
    const char* file;     // where the report lands; empty: nowhere
  } cases[] = {
      {"a file", "VLTR_COM1=serial.out", "serial.out"},
      {"a command", "VLTR_COM1='|tee piped.out'", "piped.out"},
      {"unset", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportBook book;
    book.Put("LIST.RPT", RideList("Com1:"));
    book.RunWith("LIST", "", c.setting);
    if (*c.file) {
      EXPECT_EQ(book.File(c.file).substr(0, 7), "Rides\r\n");
    } else {
      EXPECT_TRUE(Shows(book.LastScreen(), "Com1: is not set up: VLTR_COM1 names no destination."));
    }
  }
}

}  // namespace

namespace {

TEST(Vlrpt, AChoiceFieldOfTheCriteriaFormOffersItsLookUpFile) {
  ReportBook book;
  {
    const std::string old = std::filesystem::current_path();
    std::filesystem::current_path(book.Dir());
    rpt::WriteForm("CRIT", {{"CBIKE", 13, 2, 0, false, "BIKE", 1}});
    std::filesystem::current_path(old);
  }
  book.Put("CRIT.SCR", CriteriaScreen("Bike:"));
  book.Put("LIST.RPT", RideList("OUT.TXT", rpt::Lines({"Formname: CRIT", "Criteria: RBIKE = Form; CBIKE",
                                                       "Fields: Form; CBIKE"})));
  // Any key opens the list; the second bike is chosen.
  EXPECT_EQ(book.RunWith("LIST", "Space Down Enter F2 \"x\""), 0);
  EXPECT_EQ(book.File("OUT.TXT"), "Rides\r\nCoast     40.0 Gravel\r\nTotal     40.0\r\n\f");
}

}  // namespace

namespace {

TEST(Vlrpt, AReportIsNeverWrittenOverTheLogbooksFilesAndAFullDiskIsTold) {
  struct Case {
    const char* type;
    const char* message;
  } cases[] = {
      {"RIDE.DAT", "RIDE.DAT is one of the logbook's own files; a report is never written over it."},
      {"ride.frm", "ride.frm is one of the logbook's own files; a report is never written over it."},
      {"/dev/full", "/dev/full could not be written: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ReportBook book;
    const std::string before = book.File("RIDE.DAT") + book.File("RIDE.FRM");
    book.Put("LIST.RPT", RideList(c.type));
    EXPECT_EQ(book.RunWith("LIST", ""), 3);
    EXPECT_TRUE(Shows(book.LastScreen(), c.message)) << book.LastScreen();
    EXPECT_EQ(book.File("RIDE.DAT") + book.File("RIDE.FRM"), before);
  }
  // Chosen through Defer as well.
  ReportBook book;
  const std::string before = book.File("RIDE.DAT");
  book.Put("LIST.RPT", RideList("Defer"));
  book.RunWith("LIST", "Enter \"RIDE.DAT\" Enter Down Enter");
  EXPECT_EQ(book.File("RIDE.DAT"), before);
}

}  // namespace

namespace {

TEST(Vlrpt, EscWhileWorking) {
  // Esc waiting when the printing starts: abandoned, what was written stays.
  {
    ReportBook book;
    book.Put("LIST.RPT", RideList("OUT.TXT"));
    EXPECT_EQ(book.RunWith("LIST", "Esc Snap"), 3);
    EXPECT_EQ(book.File("OUT.TXT"), "Rides\r\n");
    EXPECT_TRUE(Shows(book.LastScreen(), "Report Abandoned!"));
  }
  // Esc seen by the search (every 20th record): no record matches, the fixed parts print.
  {
    ReportBook book;
    const std::string old = std::filesystem::current_path();
    std::filesystem::current_path(book.Dir());
    std::vector<rpt::Record> rides(25, rpt::Record(rpt::kRideForm).Text(1, "Ride").Single(2, 5));
    rpt::WriteRecords("RIDE", rides);
    std::filesystem::current_path(old);
    book.Put("LIST.RPT", RideList("OUT.TXT"));
    EXPECT_EQ(book.RunWith("LIST", "Esc"), 3);
    EXPECT_EQ(book.File("OUT.TXT"), "Rides\r\nTotal      0.0\r\n\f");
  }
}

}  // namespace
