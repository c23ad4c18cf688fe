// vlrpt as a program, headless: the command tail, the chooser, deferred destinations,
// printers, the criteria form, chaining, the messages and the exit prompt.
#include <gtest/gtest.h>

#include "report/output.h"
#include "tests/report/logbook.h"

namespace {

using calctest::Logbook;
using rpt::ReportBook;
using rpt::RideList;

const char* kExitPrompt = "    Press [Esc] to return to the shell.  Press any other key to run VLTRLOG.";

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

TEST(Vlrpt, EscInAPatternThatMatchesNothingGivesUpTheChoice) {
  ReportBook book;
  book.Put("LIST.RPT", RideList("OUT.TXT"));
  EXPECT_EQ(book.RunWith("", "Esc Home Del Del Del Del Del \"Q*.RPT\" Enter Snap Esc Snap"), 3);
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

TEST(Vlrpt, OnlyThePortNamesAreDevices) {
  struct Case {
    const char* destination;
    report::DestinationKind kind;
    int unit;
  } cases[] = {
      {"Lpt1:", report::DestinationKind::kPrinter, 1},  {"lpt3", report::DestinationKind::kPrinter, 3},
      {"LPT2:", report::DestinationKind::kPrinter, 2},  {"Com1:", report::DestinationKind::kSerial, 1},
      {"com4", report::DestinationKind::kSerial, 4},    {"Scrn:", report::DestinationKind::kScreen, 0},
      {"scrn", report::DestinationKind::kScreen, 0},    {"Complete.txt", report::DestinationKind::kFile, 0},
      {"Company.txt", report::DestinationKind::kFile, 0}, {"Lpt.txt", report::DestinationKind::kFile, 0},
      {"Lpt4:", report::DestinationKind::kFile, 0},     {"Com5", report::DestinationKind::kFile, 0},
      {"Lpt1.txt", report::DestinationKind::kFile, 0},  {"Scrn.txt", report::DestinationKind::kFile, 0},
      {"out/Lpt1:", report::DestinationKind::kFile, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    const report::Destination d = report::ParseDestination(c.destination);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.unit, c.unit);
  }
  // Typed at "Send Report to File:", such a name is a file.
  for (const char* name : {"Complete.txt", "Company.txt", "Lpt.txt"}) {
    SCOPED_TRACE(name);
    ReportBook book;
    book.Put("LIST.RPT", RideList("Defer"));
    book.RunWith("LIST", std::string("Enter \"") + name + "\" Enter", "VLTR_COM1=serial.out");
    EXPECT_EQ(book.File(name).substr(0, 7), "Rides\r\n");
    EXPECT_FALSE(book.Has("serial.out"));
    EXPECT_FALSE(book.Has("LPT1.PRN"));
  }
}

TEST(Vlrpt, APrintoutSaysWhereItWent) {
  struct Case {
    const char* setting;
    const char* file;
    const char* said;
  } cases[] = {
      {"", "LPT1.PRN", "Printed to LPT1.PRN."},
      {"VLTR_LPT1=printed.prn", "printed.prn", "Printed to printed.prn."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ReportBook book;
    book.Put("LIST.RPT", RideList("Lpt1:"));
    EXPECT_EQ(book.RunWith("LIST", "", c.setting), 3);
    EXPECT_EQ(book.File(c.file).substr(0, 7), "Rides\r\n");
    EXPECT_TRUE(Shows(Logbook::RowOf(book.LastScreen(), 4), c.said)) << book.LastScreen();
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

// A printer that fails part-way says why, not only that the report was abandoned.
TEST(Vlrpt, APrinterThatFailsSaysWhy) {
  const struct {
    const char* printer;
    const char* said;
  } cases[] = {
      {"VLTR_LPT2=/dev/full", "The printout to Lpt2: (/dev/full) did not complete: No space left on device."},
      {"'VLTR_LPT2=|false'", "The printout to Lpt2: (|false) did not complete: print command exit status 1."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printer);
    ReportBook book;
    book.Put("LIST.RPT", RideList("Lpt2:"));
    book.RunWith("LIST", "", c.printer);
    EXPECT_TRUE(Shows(book.LastScreen(), c.said)) << book.LastScreen();
    EXPECT_FALSE(Shows(book.LastScreen(), "Report Abandoned!")) << book.LastScreen();
  }
}

TEST(Vlrpt, ChainedReportsRunInTurn) {
  ReportBook book;
  book.Put("A.RPT", RideList("A.TXT", rpt::Lines({"Chain: B"})));
  book.Put("B.RPT", RideList("Defer", rpt::Lines({"Chain: A.RPT"})));
  // A, then B asks for its destination (a file), A again, B asks again: the script ends.
  EXPECT_EQ(book.RunWith("A", "Enter \"B.TXT\" Enter"), 3);
  EXPECT_TRUE(book.Has("A.TXT"));
  EXPECT_EQ(book.File("B.TXT").substr(0, 7), "Rides\r\n");
  EXPECT_TRUE(Shows(book.LastScreen(), "Lpt3:"));
}

TEST(Vlrpt, TheDestinationListHasACaptionAndEscGoesBackToVltrlog) {
  ReportBook book;
  book.Put("LIST.RPT", RideList("Defer"));
  EXPECT_EQ(book.RunWith("LIST", "Snap Esc"), 0);
  auto screens = book.Screens();
  ASSERT_FALSE(screens.empty());
  EXPECT_TRUE(Shows(Logbook::RowOf(screens[0], 2), "Send the report to:  Enter chooses, [Esc] returns to VLTRLOG."));
  EXPECT_TRUE(book.Returned());
  EXPECT_FALSE(Shows(book.LastScreen(), kExitPrompt));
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
  // Esc in the form abandons the report and goes back to vltrlog, not to the exit prompt.
  std::filesystem::remove(book.Dir() / "OUT.TXT");
  EXPECT_EQ(book.RunWith("LIST", "Esc"), 0);
  EXPECT_TRUE(book.Returned());
  EXPECT_FALSE(Shows(book.LastScreen(), kExitPrompt));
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
    const char* link;  // "s": type is made a symbolic link to RIDE.DAT, "h": a hard link
  } cases[] = {
      {"RIDE.DAT", "RIDE.DAT is one of the logbook's own files; a report is never written over it.", ""},
      {"ride.frm", "ride.frm is one of the logbook's own files; a report is never written over it.", ""},
      {"/dev/full", "/dev/full cannot be written: No space left on device", ""},
      {"out.txt", "out.txt leads to the logbook's RIDE.DAT", "s"},
      {"hard.txt", "RIDE.DAT", "h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ReportBook book;
    if (*c.link == 's') std::filesystem::create_symlink("RIDE.DAT", book.Dir() / c.type);
    if (*c.link == 'h') std::filesystem::create_hard_link(book.Dir() / "RIDE.DAT", book.Dir() / c.type);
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

TEST(Vlrpt, AnAbandonedReportWritesNothing) {
  struct Case {
    const char* what;
    int rides;           // 25 or more: the search looks for Esc at its 20th record
    const char* before;  // OUT.TXT before the run; nullptr: none
  } cases[] = {
      {"Esc seen by the search, a previous report", 25, "the last report\r\n"},
      {"Esc seen by the search, no file yet", 25, nullptr},
      {"Esc seen when printing starts, a previous report", 3, "the last report\r\n"},
      {"Esc seen when printing starts, no file yet", 3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportBook book;
    if (c.rides > 3) {
      const std::string old = std::filesystem::current_path();
      std::filesystem::current_path(book.Dir());
      std::vector<rpt::Record> rides(c.rides, rpt::Record(rpt::kRideForm).Text(1, "Ride").Single(2, 5));
      rpt::WriteRecords("RIDE", rides);
      std::filesystem::current_path(old);
    }
    if (c.before) book.Put("OUT.TXT", c.before);
    book.Put("LIST.RPT", RideList("OUT.TXT"));
    EXPECT_EQ(book.RunWith("LIST", "Esc Snap"), 3);
    EXPECT_TRUE(Shows(book.LastScreen(), "Report Abandoned!"));
    EXPECT_EQ(book.Has("OUT.TXT"), c.before != nullptr);
    if (c.before) {
      EXPECT_EQ(book.File("OUT.TXT"), c.before);
    }
    // No temporary file is left beside it.
    for (const auto& e : std::filesystem::directory_iterator(book.Dir()))
      EXPECT_EQ(e.path().filename().string().rfind(".vlrpt", 0), std::string::npos) << e.path();
  }
}

}  // namespace

namespace {

TEST(Vlrpt, RecordsPastTheFileLimitAreLeftOutAndSaidSo) {
  struct Case {
    int rides;
    const char* total;  // the miles of the rides printed, one each
    const char* note;  // on row 7; empty: none
  } cases[] = {
      {32767, "Total 32,767.0", ""},
      {32768, "Total 32,767.0", "RIDE.DAT: 1 record past the first 32,767 is left out of the report."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rides);
    ReportBook book;
    {
      const std::string old = std::filesystem::current_path();
      std::filesystem::current_path(book.Dir());
      std::vector<rpt::Record> rides(c.rides, rpt::Record(rpt::kRideForm).Text(1, "R").Single(2, 1));
      rpt::WriteRecords("RIDE", rides);
      std::filesystem::current_path(old);
    }
    book.Put("LIST.RPT", RideList("OUT.TXT"));
    EXPECT_EQ(book.RunWith("LIST", ""), 3);
    const std::string out = book.File("OUT.TXT");
    EXPECT_NE(out.find(c.total), std::string::npos) << out.substr(out.size() - 40);
    const std::string row7 = Logbook::RowOf(book.LastScreen(), 7);
    if (*c.note) {
      EXPECT_TRUE(Shows(row7, c.note)) << row7;
    } else {
      EXPECT_EQ(row7.find("left out"), std::string::npos) << row7;
    }
  }
}

}  // namespace
