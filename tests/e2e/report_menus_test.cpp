// The Ride Reports, Misc Reports and Graphs menus run headless: what each item starts, the
// Specified Route choice with the route report it writes, and the printed ride forms.
// vltrlog is copied into a folder of its own beside stand-ins of the programs it starts,
// which write their command line to a file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/menu_support.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using menu_e2e::Folders;
using menu_e2e::Outcome;
using menu_e2e::RunCommand;
using menu_e2e::Screen;

// Each test puts a copy of vltrlog in a folder with shell scripts in place of the other programs,
// makes a logbook with --init and drives the menu through RunMenu with a string of key names.
// RunMenu returns the exit status, the dumped screens and the command lines the scripts logged;
// the tests compare these, and in places RIDERTE2.RPT or the printer file, with exact text. A run
// that starts a program is expected to end with status 0, one that uses up its keys without
// starting any with 3. Folders are shared by the whole process, so each test needs folder names of
// its own.
constexpr int kRouteRecord = 425;

// vltrlog in a folder of its own, with stand-ins for the named programs.
fs::path ProgramFolder(const std::string& name, const std::vector<std::string>& programs) {
  const fs::path dir = Folders().Folder(name);
  fs::copy_file(menu_e2e::kVltrlog, dir / "vltrlog", fs::copy_options::overwrite_existing);
  for (const std::string& p : programs) {
    // The script appends its name, then each argument in brackets, then a line end: vlrpt started
    // with RIDEQUIK logs "vlrpt [RIDEQUIK]", and recapgen without arguments just "recapgen".
    // Because it appends, a second start would show as a second line.
    testdir::WriteFile(dir / p,
          "#!/bin/sh\n{ printf '%s' \"$(basename \"$0\")\"; for a in \"$@\"; do printf ' [%s]' "
          "\"$a\"; done; echo; } >> \"$VLTR_LAUNCH_LOG\"\n");
    fs::permissions(dir / p, fs::perms::owner_all);
  }
  return dir;
}

const fs::path& WithPrograms() {
  static const fs::path dir = ProgramFolder("with-programs", {"vlrpt", "recapgen", "vllogg"});
  return dir;
}

// A fresh logbook from the installed data.
fs::path NewLogbook(const std::string& name) {
  const fs::path dir = Folders().Folder(name);
  const Outcome init = RunCommand(menu_e2e::kVltrlog, {"--init", dir.string()});
  EXPECT_EQ(init.status, 0) << init.err;
  return dir;
}

struct MenuRun {
  Outcome outcome;
  std::vector<Screen> screens;
  std::string launched;  // the command lines the stand-ins were started with
};

MenuRun RunMenu(const fs::path& programs, const fs::path& book, const std::string& keys,
            const std::vector<std::string>& env = {}) {
  static int n = 0;
  // The counter goes up here and is used again on the next line, so the files of one run share a
  // number, as in reports1.txt and launch1.txt. With a single log, starts from earlier runs would
  // be counted again.
  const fs::path dump = Folders().Folder("dumps") / ("reports" + std::to_string(++n) + ".txt");
  const fs::path log = Folders().Folder("dumps") / ("launch" + std::to_string(n) + ".txt");
  std::vector<std::string> all = {"VLTR_KEYS=" + keys, "VLTR_SCREEN_DUMP=" + dump.string(),
                                  "VLTR_LAUNCH_LOG=" + log.string()};
  all.insert(all.end(), env.begin(), env.end());
  MenuRun r;
  r.outcome = RunCommand((programs / "vltrlog").string(), {}, book.string(), all);
  r.screens = menu_e2e::ReadDump(dump);
  // Only a script creates the log, so a run that starts nothing leaves none; the tests count on a
  // missing file being read as empty text.
  r.launched = testdir::ReadFile(log);
  return r;
}

// Keys("Right Right", 2) gives "Right Right Down Down Enter"; with no downs it is "Right Right
// Enter".
std::string Keys(const std::string& before, int downs, const std::string& after = "Enter") {
  std::string k = before;
  for (int i = 0; i < downs; ++i) k += " Down";
  return k + " " + after;
}

std::string RideReportsItem(int item) { return Keys("Right", item - 1); }
// Up from the first item goes round to the end of the menu, so the ride forms are reached as the
// last item and Specified Route as the last but one.
const char* kSpecifiedRoute = "Right Up Up Enter";
const char* kRideForms = "Right Up Enter";

// Records have a fixed length and no line end, so joining them makes a ROUTE.DAT: two give 850
// bytes. Byte 0 is '!' for a deleted route and a blank for one in use; the name starts at byte 1.
// The replace swaps equal lengths, which keeps the record at 425 bytes for names up to 424
// characters.
std::string RouteRecord(char status, const std::string& name) {
  std::string r(kRouteRecord, ' ');
  r[0] = status;
  r.replace(1, name.size(), name);
  return r;
}

// Screens count from 0, or from the end when negative, but rows count from 1. With two screens, -1
// becomes 1, the last one. A screen that is not there gives a text that no test expects; the row
// must exist.
std::string Row(const MenuRun& r, int screen, int row) {
  if (screen < 0) screen += static_cast<int>(r.screens.size());
  if (screen < 0 || screen >= static_cast<int>(r.screens.size())) return "(no screen)";
  return r.screens[static_cast<size_t>(screen)][static_cast<size_t>(row - 1)];
}

// The text takes 71 columns and the 9 blanks fill the row to 80, because dumped rows keep their
// trailing blanks.
const std::string kMenuBar =
    " ≡   File    Ride Reports    Misc Reports    Graphs    Special    Quit " + std::string(9, ' ');

TEST(ReportMenus, EveryItemStartsItsProgramWithItsTail) {
  const char* ride[] = {"RIDEQUIK", "RIDEDATE", "RIDETYPE", "RIDESPED", "RIDEBIKE",
                        "RIDEGRAD", "RIDEROUT", "RIDEMILE", "RIDEINIT", "RIDEPOWR",
                        "RIDETHZ",  "RIDERPOS", "RIDEDRFT"};
  const char* misc[] = {"BIKE", "ROUTE", "EVENTS", "RIDERS1", "RIDERS2", "RIDERS3", "GOALS",
                        "MISC"};
  struct Case {
    std::string keys, launched;
  };
  std::vector<Case> cases;
  for (int i = 1; i <= 13; ++i)
    cases.push_back({RideReportsItem(i), std::string("vlrpt [") + ride[i - 1] + "]\n"});
  for (int i = 1; i <= 8; ++i)
    cases.push_back({Keys("Right Right", i - 1), std::string("vlrpt [") + misc[i - 1] + "]\n"});
  // Monthly Summary: the summary generator with no command tail at all.
  cases.push_back({Keys("Right Right", 8), "recapgen\n"});
  for (int i = 1; i <= 16; ++i)
    cases.push_back({Keys("Right Right Right", i - 1), "vllogg [" + std::to_string(i) + "]\n"});
  const fs::path book = NewLogbook("launch-book");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const MenuRun r = RunMenu(WithPrograms(), book, c.keys);
    EXPECT_EQ(r.outcome.status, 0) << r.outcome.err;
    EXPECT_EQ(r.launched, c.launched);
  }
}

// The Specified Route case sends no key after the menu item, so the message has to come before a
// route is chosen, and the report must keep its old bytes.
TEST(ReportMenus, AProgramNotThereIsNotInstalledYet) {
  const fs::path alone = ProgramFolder("vltrlog-alone", {});
  const fs::path book = NewLogbook("alone-book");
  const std::string before = testdir::ReadFile(book / "RIDERTE2.RPT");
  const struct {
    std::string keys, program;
  } cases[] = {{RideReportsItem(1), "vlrpt"},
               {kSpecifiedRoute, "vlrpt"},
               {Keys("Right Right", 8), "recapgen"},
               {Keys("Right Right Right", 6), "vllogg"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const MenuRun r = RunMenu(alone, book, c.keys);
    EXPECT_EQ(r.outcome.status, 3) << r.outcome.err;
    const std::string said = " The program " + c.program + " is not installed yet.  Press a key.";
    EXPECT_EQ(Row(r, -1, 25).substr(0, said.size()), said);
    EXPECT_EQ(r.launched, "");
  }
  EXPECT_EQ(testdir::ReadFile(book / "RIDERTE2.RPT"), before);
}

TEST(SpecifiedRoute, ADeletedFirstRouteLeavesAnEmptyLineAndRouteTwoIsWritten) {
  const fs::path book = NewLogbook("route-deleted-first");
  testdir::WriteFile(book / "ROUTE.DAT", RouteRecord('!', "Gone Loop") + RouteRecord(' ', "Hill Loop"));
  const std::string before = testdir::ReadFile(book / "RIDERTE2.RPT");
  // Snap dumps the open list, which becomes screen 0. The deleted route keeps its line, so line
  // and record numbers agree: one Down from the empty first line is route 2.
  const MenuRun r = RunMenu(WithPrograms(), book, std::string(kSpecifiedRoute) + " Snap Down Enter");
  EXPECT_EQ(r.outcome.status, 0) << r.outcome.err;
  EXPECT_EQ(r.launched, "vlrpt [RIDERTE2]\n");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(Row(r, 0, 2).substr(0, 20), " Rides of one route:");
  EXPECT_EQ(Row(r, 0, 5), "╔═════════════════╗" + std::string(61, ' '));
  EXPECT_EQ(Row(r, 0, 6), "║                 ║" + std::string(61, ' '));
  EXPECT_EQ(Row(r, 0, 7), "║ Hill Loop       ║" + std::string(61, ' '));
  const std::string after = testdir::ReadFile(book / "RIDERTE2.RPT");
  ASSERT_EQ(after.size(), 2204u);
  std::string expected = before;
  // The choice is written in three places: the name in capitals at byte 53, the number
  // right-aligned in the three bytes from 76, and the name as stored where the first '~' from byte
  // 79 on stands. Each replacement keeps the length, so the file stays at 2204 bytes, and
  // comparing all of it shows that nothing else changed.
  expected.replace(53, 15, "HILL LOOP      ");
  expected.replace(76, 3, "  2");
  expected.replace(before.find('~', 79), 15, "Hill Loop      ");
  EXPECT_EQ(after, expected);
}

// Every way the choice is called off beeps, starts nothing and leaves the report as it was.
TEST(SpecifiedRoute, CancelledChoicesStartNothing) {
  const std::string routes = RouteRecord('!', "Gone Loop") + RouteRecord(' ', "River Loop");
  std::string many;
  // End then lands on route 1000, whose four digits do not fit the three bytes the report has for
  // the number.
  for (int i = 1; i <= 1000; ++i) many += RouteRecord(' ', "Route " + std::to_string(i));
  struct Case {
    const char* what;
    std::string routes, keys;
    int reportBytes;  // -1: no report file; 0: the installed one; else cut to that length
    std::string row25;  // what row 25 of the last screen begins with ("" when not checked)
  };
  const Case cases[] = {
      {"Esc in the list", routes, " Esc", 0, ""},
      {"the empty line of a deleted route", routes, " Enter", 0, ""},
      {"no report file", routes, " Down Enter", -1,
       " RIDERTE2.RPT is missing: \"vltrlog --init .\" here puts it back.  Press a key."},
      {"a report file of another length", routes, " Down Enter", 2203,
       " RIDERTE2.RPT is damaged: delete it and run \"vltrlog --init .\"  Press a key."},
      {"a route above 999", many, " End Enter", 0,
       " Route 1000 cannot be reported: Specified Route takes routes 1 to 999."},
      {"no routes at all", "", "", 0, " There are no routes in the Route file"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path book = NewLogbook("route-cancel" + std::to_string(++n));
    testdir::WriteFile(book / "ROUTE.DAT", c.routes);
    if (c.reportBytes < 0) fs::remove(book / "RIDERTE2.RPT");
    if (c.reportBytes > 0) fs::resize_file(book / "RIDERTE2.RPT", static_cast<uintmax_t>(c.reportBytes));
    // Read after the file was removed or cut, so the check below also shows that the program left
    // a damaged report as it was.
    const std::string before = c.reportBytes < 0 ? "" : testdir::ReadFile(book / "RIDERTE2.RPT");
    const MenuRun r = RunMenu(WithPrograms(), book, kSpecifiedRoute + c.keys);
    EXPECT_EQ(r.outcome.status, 3) << r.outcome.err;
    EXPECT_EQ(r.launched, "");
    if (c.reportBytes < 0) EXPECT_FALSE(fs::exists(book / "RIDERTE2.RPT"));
    else EXPECT_EQ(testdir::ReadFile(book / "RIDERTE2.RPT"), before);
    if (!c.row25.empty()) EXPECT_EQ(Row(r, -1, 25).substr(0, c.row25.size()), c.row25);
    else EXPECT_EQ(Row(r, -1, 1), kMenuBar);
  }
}

TEST(SpecifiedRoute, TheSecondChoiceRenamesTheReport) {
  const fs::path book = NewLogbook("route-twice");
  testdir::WriteFile(book / "ROUTE.DAT", RouteRecord(' ', "River Loop") + RouteRecord(' ', "Lake Circuit"));
  const std::string installed = testdir::ReadFile(book / "RIDERTE2.RPT");
  // The first choice overwrites the '~', so its place is taken from the installed report; the
  // second run has to find the title without that mark.
  const size_t title = installed.find('~', 79);
  (void)RunMenu(WithPrograms(), book, std::string(kSpecifiedRoute) + " Enter");
  const std::string first = testdir::ReadFile(book / "RIDERTE2.RPT");
  const MenuRun r = RunMenu(WithPrograms(), book, std::string(kSpecifiedRoute) + " Down Enter");
  EXPECT_EQ(r.launched, "vlrpt [RIDERTE2]\n");
  const std::string second = testdir::ReadFile(book / "RIDERTE2.RPT");
  ASSERT_EQ(second.size(), 2204u);
  std::string expected = first;
  expected.replace(53, 15, "LAKE CIRCUIT   ");
  expected.replace(76, 3, "  2");
  expected.replace(title, 15, "Lake Circuit   ");
  EXPECT_EQ(second, expected);
}

// Ride forms on printer 1: each form is its text file's lines and a form feed.
TEST(RideForms, PrintAnotherPrintsTheSameKindAgain) {
  const std::string share = VLTR_SHARE_DIR;
  const std::string ibm = testdir::ReadFile(share + "/VLRIDEI.SCR"), plain = testdir::ReadFile(share + "/VLRIDE.SCR");
  // An empty form file would let the comparisons below pass with hardly anything printed, and two
  // equal files would hide a mix-up of the kinds.
  ASSERT_GT(ibm.size(), 1000u);
  ASSERT_NE(ibm, plain);
  const std::string ff = "\f\r\n";
  struct Case {
    const char* what;
    std::string keys, printed;
  };
  // Enter in the first list prints one form, and the second list opens on Print Another. In the
  // plain case Down Enter prints the first, two Enters make it three, and Down Enter leaves the
  // list.
  const Case cases[] = {
      {"one form with line characters", " Enter Down Enter", ibm + ff},
      {"plain forms, three times", " Down Enter Enter Enter Down Enter", (plain + ff) + (plain + ff) + (plain + ff)},
      // Esc in the second list takes the entry under the highlight: one more form.
      {"Esc on Print Another", " Enter Esc Down Enter", (ibm + ff) + (ibm + ff)},
      {"Esc in the first list", " Esc", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path book = NewLogbook("forms" + std::to_string(++n));
    const MenuRun r = RunMenu(WithPrograms(), book, kRideForms + c.keys,
                          {"VLTR_LPT1=" + (book / "printer.out").string()});
    EXPECT_EQ(r.outcome.status, 3) << r.outcome.err;
    EXPECT_EQ(testdir::ReadFile(book / "printer.out"), c.printed);
    EXPECT_EQ(Row(r, -1, 1), kMenuBar);
    EXPECT_EQ(r.launched, "");
  }
}

// A printer that is not ready gets no lines; the form feed sent to it fails and the error
// trap says so on row 25, naming the printer; after a key (or Abort) the main menu is back.
TEST(RideForms, PrinterFaultsGoThroughTheErrorTrap) {
  const fs::path book = NewLogbook("forms-fault");
  // A print command that takes the whole printout and then fails.
  const fs::path failing = book / "failing-printer";
  // The script reads all its input before it fails, so the form is accepted and the fault shows
  // only in the exit status.
  testdir::WriteFile(failing, "#!/bin/sh\ncat > /dev/null\nexit 1\n");
  fs::permissions(failing, fs::perms::owner_all);
  struct Case {
    const char* what;
    std::string printer, keys, row25, row25End;
  };
  const Case cases[] = {
      {"a printer in a missing folder", (book / "none" / "lpt1.out").string(), " Enter Snap \"x\"",
       " BAD FILE NAME or FILE NOT FOUND!  Printer 1 is not ready: ", "/none/lpt1.out."},
      {"a printer command that fails", "|" + failing.string(), " Enter Snap \"a\"",
       " DISK DRIVE NOT READY!  Abort or Retry?  (A/R)", "(A/R)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MenuRun r = RunMenu(WithPrograms(), book, kRideForms + c.keys, {"VLTR_LPT1=" + c.printer});
    EXPECT_EQ(r.outcome.status, 3) << r.outcome.err;
    ASSERT_EQ(r.screens.size(), 2u);
    EXPECT_EQ(Row(r, 0, 25).substr(0, c.row25.size()), c.row25);
    const std::string row25 = Row(r, 0, 25);
    // The path in the middle of the first message differs from run to run, so the beginning and
    // the end are checked apart. The last character that is not a blank marks the end: the second
    // message is 46 characters long, so the five from offset 41 must be "(A/R)".
    EXPECT_EQ(row25.substr(row25.find_last_not_of(' ') + 1 - c.row25End.size()).substr(0, c.row25End.size()),
              c.row25End);
    EXPECT_EQ(Row(r, 1, 1), kMenuBar);
  }
  EXPECT_FALSE(fs::exists(book / "none"));
}

}  // namespace
