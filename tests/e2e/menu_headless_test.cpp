// vltrlog run headless, as scripts and tests run it: keys from VLTR_KEYS, screens into
// VLTR_SCREEN_DUMP (25 lines and "--" for each Snap and for the last screen), status 3 when
// the script is used up while the program waits for a key.
#include <gtest/gtest.h>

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
using menu_e2e::kVltrlog;
using menu_e2e::LogbookDir;
using menu_e2e::Outcome;
using menu_e2e::RunCommand;

using menu_e2e::Screen;  // 25 rows

struct Dumped {
  Outcome outcome;
  std::vector<Screen> screens;
  std::string trailing;  // what follows the last "--" (nothing, in a sound dump)
  bool exists = false;
};

Dumped RunHeadless(const std::string& script, const std::string& cwd = LogbookDir()) {
  static int run = 0;
  const fs::path dump = Folders().Folder("dumps") / ("dump" + std::to_string(++run) + ".txt");
  Dumped d;
  d.outcome = RunCommand(kVltrlog, {}, cwd,
                         {"VLTR_KEYS=" + script, "VLTR_SCREEN_DUMP=" + dump.string()});
  d.exists = fs::exists(dump);
  d.screens = menu_e2e::ReadDump(dump, &d.trailing);
  return d;
}

// The code points from column `col` (1-based) on, `count` of them.
std::string Columns(const std::string& row, int col, int count) {
  size_t i = 0;
  auto next = [&] {
    unsigned char c = static_cast<unsigned char>(row[i]);
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  };
  for (int k = 1; k < col && i < row.size(); ++k) next();
  size_t from = i;
  for (int k = 0; k < count && i < row.size(); ++k) next();
  return row.substr(from, i - from);
}

int CodePoints(const std::string& row) {
  int n = 0;
  for (unsigned char c : row) n += (c & 0xC0) != 0x80;
  return n;
}

const std::string kBar =
    " ≡   File    Ride Reports    Misc Reports    Graphs    Special    Quit " + std::string(9, ' ');
const std::string kFarewell = "     Thanks for choosing and using VLTRLOG!     ";

// What one screen of the dump shows on one row, from a column.
struct Shows {
  int screen;  // 0-based, in the order written
  int row;
  int col;
  std::string text;
};

struct HeadlessCase {
  const char* name;
  std::string script;
  int status;
  int screens;
  std::vector<Shows> shows;
  std::vector<std::pair<int, int>> same;  // screens that are equal
};

void PrintTo(const HeadlessCase& c, std::ostream* os) { *os << c.name; }

class MenuHeadless : public ::testing::TestWithParam<HeadlessCase> {};

TEST_P(MenuHeadless, DumpsTheScreens) {
  const HeadlessCase& c = GetParam();
  Dumped d = RunHeadless(c.script);
  EXPECT_EQ(d.outcome.status, c.status) << d.outcome.err;
  EXPECT_EQ(d.outcome.out, "");
  ASSERT_EQ(d.screens.size(), static_cast<size_t>(c.screens));
  EXPECT_EQ(d.trailing, "");
  for (size_t i = 0; i < d.screens.size(); ++i) {
    ASSERT_EQ(d.screens[i].size(), 25u) << "screen " << i;
    for (const std::string& row : d.screens[i]) EXPECT_EQ(CodePoints(row), 80) << row;
  }
  for (const Shows& s : c.shows)
    EXPECT_EQ(Columns(d.screens[s.screen][s.row - 1], s.col, CodePoints(s.text)), s.text)
        << "screen " << s.screen << " row " << s.row;
  for (auto [a, b] : c.same) EXPECT_EQ(d.screens[a], d.screens[b]) << a << " and " << b;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, MenuHeadless,
    ::testing::Values(
        // Each Snap, then the last screen when the script runs out at the menu.
        HeadlessCase{"SnapsAndTheLastScreen",
                     "Snap Right Snap Left Left Snap",
                     3,
                     4,
                     {{0, 1, 1, kBar},
                      {0, 2, 4, "╒═══════════════╕"},
                      {0, 3, 4, "│ Ride File     │"},
                      {0, 11, 4, "└───────────────┘"},
                      {1, 3, 12, "│ Quick List      │"},
                      {1, 17, 14, "Ride Forms"},
                      {2, 1, 1, kBar},
                      {2, 4, 34, "V L T R L O G"}},
                     {{2, 3}}},
        HeadlessCase{"NoSnapOnlyTheLastScreen", "Right Right", 3, 1,
                     {{0, 3, 30, "Bike List"}}, {}},
        HeadlessCase{"AnEmptyScript", "", 3, 1, {{0, 1, 1, kBar}, {0, 3, 6, "Ride File"}}, {}},
        // Help, and the screen it leaves on Esc.
        HeadlessCase{"Help",
                     "Left Snap Enter Snap \"x\" Snap Esc Snap",
                     3,
                     5,
                     {{1, 2, 33, " VLTRLOG  Help "}, {1, 3, 4, "MENUS"}, {1, 1, 1, kBar}},
                     {{0, 3}, {1, 2}, {3, 4}}},
        // The script runs out while help waits for a key.
        HeadlessCase{"RunsOutInHelp", "Left Enter", 3, 1, {{0, 2, 33, " VLTRLOG  Help "}}, {}},
        // Quit: the farewell is the last screen, and the status is 0.
        HeadlessCase{"Quit",
                     "Left Left Enter",
                     0,
                     1,
                     {{0, 23, 17, kFarewell},
                      {0, 1, 1, std::string(80, ' ')},
                      {0, 4, 34, "V L T R L O G"}},
                     {}},
        // Keys after Quit are never read.
        HeadlessCase{"KeysAfterQuit", "Left Left Enter Snap Right", 0, 1,
                     {{0, 23, 17, kFarewell}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuHeadlessScript, ReadFromAFile) {
  const fs::path script = Folders().Folder("scripts") / "keys.txt";
  std::ofstream(script) << "Right\nSnap\nLeft Left Left\n  Enter\n";
  Dumped d = RunHeadless("@" + script.string());
  EXPECT_EQ(d.outcome.status, 0) << d.outcome.err;
  ASSERT_EQ(d.screens.size(), 2u);
  EXPECT_EQ(Columns(d.screens[0][2], 14, 10), "Quick List");
  EXPECT_EQ(Columns(d.screens[1][22], 17, 48), kFarewell);
}

// A script that cannot be read or understood is refused before anything starts.
TEST(MenuHeadlessScript, BadScriptsAreRefused) {
  struct Bad {
    const char* what;
    std::string script;
  };
  const Bad cases[] = {
      {"an unknown key name", "Right Sideways"},
      {"an unclosed text", "Right \"abc"},
      {"a missing script file", "@" + (Folders().Folder("scripts") / "none.txt").string()},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    Dumped d = RunHeadless(c.script);
    EXPECT_EQ(d.outcome.status, 2);
    EXPECT_NE(d.outcome.err.find("VLTR_KEYS"), std::string::npos) << d.outcome.err;
    EXPECT_TRUE(d.screens.empty());
  }
}

// A general library that is damaged or holds no banner is reported on row 25; after a key
// the menu comes on whatever could be drawn.
TEST(MenuHeadlessLibrary, DamagedGeneralLibraryIsReported) {
  struct Damage {
    const char* what;
    std::string bytes;  // the whole VLTRLIB.VLL
  };
  const std::string installed = testdir::ReadFile(fs::path(LogbookDir()) / "VLTRLIB.VLL");
  ASSERT_GT(installed.size(), 4000u);
  const Damage cases[] = {
      {"cut short", installed.substr(0, 100)},
      {"cut inside the banner's cells", installed.substr(0, 3000)},
      {"empty", ""},
      {"a library of no screens", std::string("\xFD\0\0\0\0\x02\0\0\0", 9)},
  };
  int n = 0;
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = Folders().Folder("damaged" + std::to_string(++n));
    for (const auto& f : fs::directory_iterator(LogbookDir()))
      fs::copy_file(f.path(), dir / f.path().filename(), fs::copy_options::overwrite_existing);
    std::ofstream(dir / "VLTRLIB.VLL", std::ios::binary | std::ios::trunc) << c.bytes;
    Dumped d = RunHeadless("Snap \"x\" Snap", dir.string());
    EXPECT_EQ(d.outcome.status, 3) << d.outcome.err;
    ASSERT_EQ(d.screens.size(), 3u);
    const std::string says = "BAD FILE NAME or FILE NOT FOUND!  VLTRLIB.VLL is damaged or has no banner.";
    EXPECT_EQ(d.screens[0][24].substr(0, 1 + says.size()), " " + says);
    EXPECT_EQ(d.screens[0][0], std::string(80, ' '));
    EXPECT_EQ(d.screens[1][0], kBar);
    EXPECT_EQ(d.screens[1], d.screens[2]);
  }
}

TEST(MenuHeadlessScript, OutsideALogbookNothingRuns) {
  const std::string empty = Folders().Folder("headless-not-a-logbook").string();
  Dumped d = RunHeadless("Enter", empty);
  EXPECT_NE(d.outcome.status, 0);
  EXPECT_NE(d.outcome.err.find("not a logbook"), std::string::npos) << d.outcome.err;
  EXPECT_FALSE(d.exists);
  EXPECT_TRUE(fs::is_empty(empty));
}

}  // namespace
