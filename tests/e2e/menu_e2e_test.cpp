// vltrlog's main menu on a real terminal: the banner and the menu bar, every drop-down, the
// menu keys, choosing, help, the farewell, the small-window request, and vltrlog and its
// sibling programs on the command line.
#include <gtest/gtest.h>
#include <termios.h>
#include <vterm.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/screen.h"
#include "services/screenlib.h"
#include "tests/e2e/harness/pty_session.h"
#include "tests/e2e/menu_support.h"

namespace {

namespace fs = std::filesystem;
using e2e::PtySession;
using menu_e2e::Folders;
using menu_e2e::kVltrlog;
using menu_e2e::LogbookDir;
using menu_e2e::Outcome;
using menu_e2e::RunCommand;
namespace keys = e2e::keys;

e2e::Options Vltrlog() {
  e2e::Options o;
  o.program = "vltrlog";
  o.cwd = LogbookDir();
  return o;
}

// ---- What the screen should show ----------------------------------------------------------

struct Column {
  std::string title;  // on the bar, with its blanks
  int start;          // the title's first column
  int left;           // the drop-down's left edge
  int width;          // its longest item
  std::vector<std::string> items;
};

const std::vector<Column>& Columns() {
  static const std::vector<Column> columns = {
      {"≡", 2, 0, 0, {}},
      {" File ", 5, 4, 13,
       {"Ride File", "Bike File", "Route File", "Events File", "Riders File", "Goals File",
        "Personal File", "Miscellaneous"}},
      {" Ride Reports ", 13, 12, 15,
       {"Quick List", "By Date", "By Type of Ride", "By Avg Speed", "By Bike", "By Grade",
        "By Route", "By Mileage", "By Intervals", "By Avg Power", "By Heart Zone", "By Position",
        "By Draft %", "Specified Route", "Ride Forms"}},
      {" Misc Reports ", 29, 28, 15,
       {"Bike List", "Route List", "Events List", "Riders-Quick", "Riders-Complete",
        "Riders-Labels", "Goal List", "Miscellaneous", "Monthly Summary", "Weekly Totals"}},
      {" Graphs ", 45, 44, 25,
       {"Mileage Goals", "Miles Ridden", "Speed Goals", "Avg Speed", "Rides-Type of Ride",
        "Rides-Grade", "Rides-Bike", "Rides-Avg Speed", "Rides-Target Heart Zone %",
        "Rides-Day of Week", "Rides-Power Output", "Rides-Interval minutes",
        "Miles vs Mileage Goal", "Avg Speed vs Goal Speed", "Avg Speed for Route",
        "Avg Power for Route", "Fitness and Fatigue"}},
      {" Special ", 55, 54, 15, {"Gear Calculator", "Tire Pressure"}},
      {" Quit ", 66, 0, 0, {}},
  };
  return columns;
}

// The colours of the menu.
struct MenuColours {
  int bar, title, frame, item, selected;
};
constexpr MenuColours kColour{0x30, 0x0B, 0x31, 0x30, 0x1F};
constexpr MenuColours kMonochrome{0x70, 0x0F, 0x70, 0x70, 0x0F};  // the "/B" option
constexpr int kTitleAttr = kColour.title, kSelectedAttr = kColour.selected, kShadowAttr = 0x08;

struct Want {
  std::string text;
  int attr;
};
using Picture = std::array<std::array<Want, 80>, 25>;

std::vector<std::string> Glyphs(const std::string& utf8) {
  std::vector<std::string> out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    out.push_back(utf8.substr(i, n));
    i += n;
  }
  return out;
}

// A screen of the installed general library, as the program draws it.
Picture LibraryPicture(const char* name) {
  static const services::ScreenLibrary lib = services::LoadLibrary(
      std::string(VLTR_SHARE_DIR) + "/VLTRLIB.VLL", services::kGeneralLibraryWords);
  console::Screen() = console::ScreenBuffer{};
  EXPECT_TRUE(services::ShowScreen(name, lib).ok()) << name;
  Picture p;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      console::CellWord w = console::CellAt(r, c);
      std::string text;
      console::AppendUtf8(text, console::CellChar(w) == 0 ? U' '
                                                          : console::Cp437ToUnicode(console::CellChar(w)));
      p[r - 1][c - 1] = {text, console::CellAttr(w)};
    }
  return p;
}

void Put(Picture& p, int row, int col, const std::string& text, int attr) {
  for (const std::string& g : Glyphs(text)) p[row - 1][col++ - 1] = {g, attr};
}
void Paint(Picture& p, int row, int left, int right, int attr) {
  for (int c = left; c <= right && c <= 80; ++c) p[row - 1][c - 1].attr = attr;
}
std::string Repeat(const std::string& s, int n) {
  std::string out;
  while (n-- > 0) out += s;
  return out;
}

// A picture as the monochrome display shows it: no colours, bright stays bright.
Picture AsMonochrome(Picture p) {
  for (auto& row : p)
    for (Want& w : row) w.attr = (w.attr & 0x88) | 0x07;
  return p;
}

// The banner with the menu bar, `column` highlighted and its drop-down open on `item`.
Picture MenuPicture(int column, int item, const MenuColours& colours = kColour) {
  Picture p = LibraryPicture("BANNERAP");
  Put(p, 1, 1, std::string(80, ' '), colours.bar);
  for (const Column& c : Columns()) Put(p, 1, c.start, c.title, colours.bar);
  const Column& m = Columns()[column];
  Paint(p, 1, m.start - 1, m.start + static_cast<int>(Glyphs(m.title).size()), colours.title);
  const int n = static_cast<int>(m.items.size());
  if (n == 0) return p;
  const int L = m.left, W = m.width;
  Put(p, 2, L, "╒" + Repeat("═", W + 2) + "╕", colours.frame);
  for (int i = 1; i <= n; ++i) {
    Put(p, i + 2, L, "│" + std::string(W + 2, ' ') + "│", colours.frame);
    Put(p, i + 2, L + 1, " " + m.items[i - 1] + std::string(W + 1 - m.items[i - 1].size(), ' '),
        colours.item);
  }
  Put(p, n + 3, L, "└" + Repeat("─", W + 2) + "┘", colours.frame);
  for (int r = 3; r <= n + 3; ++r) Paint(p, r, L + W + 4, L + W + 5, kShadowAttr);
  Paint(p, n + 4, L + 2, L + W + 5, kShadowAttr);
  Paint(p, item + 2, L + 1, L + W + 2, colours.selected);
  return p;
}

Picture ScreenPicture(const PtySession& s) {
  Picture p;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      e2e::CellInfo cell = s.Cell(r, c);
      p[r - 1][c - 1] = {cell.text, cell.Attr()};
    }
  return p;
}

// The cells that differ (the first few), or "" when the pictures are equal.
std::string Differences(const Picture& got, const Picture& want) {
  std::ostringstream out;
  int shown = 0, total = 0;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      const Want &g = got[r][c], &w = want[r][c];
      if (g.text == w.text && g.attr == w.attr) continue;
      if (++total > 12) continue;
      ++shown;
      out << "row " << r + 1 << " col " << c + 1 << ": \"" << g.text << "\" " << std::hex << "0x"
          << g.attr << ", wanted \"" << w.text << "\" 0x" << w.attr << std::dec << "\n";
    }
  if (total > shown) out << "... " << total << " cells differ\n";
  return out.str();
}

::testing::AssertionResult WaitForPicture(PtySession& s, const Picture& want) {
  auto r = s.WaitUntil([&] { return Differences(ScreenPicture(s), want).empty(); });
  if (!r) r << "\n" << Differences(ScreenPicture(s), want);
  return r;
}

std::string Trim(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The highlighted title and the selected item, as "Ride Reports/By Date" (or a title alone
// for a column without items); "" while nothing is highlighted.
std::string Selection(const PtySession& s) {
  const auto& columns = Columns();
  for (size_t m = 0; m < columns.size(); ++m) {
    const Column& col = columns[m];
    if (s.Cell(1, col.start).Attr() != kTitleAttr) continue;
    std::string title = Trim(col.title);
    for (size_t i = 1; i <= col.items.size(); ++i) {
      const int row = static_cast<int>(i) + 2;
      if (s.Cell(row, col.left + 1).Attr() != kSelectedAttr) continue;
      std::string text;
      for (int c = col.left + 2; c <= col.left + col.width + 1; ++c) text += s.Cell(row, c).text;
      return title + "/" + Trim(text);
    }
    return title;
  }
  return "";
}

::testing::AssertionResult WaitForSelection(PtySession& s, const std::string& want) {
  auto r = s.WaitUntil([&] { return Selection(s) == want; });
  if (!r) r << "\nwaiting for the selection " << want << ", it is \"" << Selection(s) << "\"";
  return r;
}

// ---- The drop-downs ---------------------------------------------------------------------

struct DropCase {
  const char* name;
  std::vector<std::string> keys;  // from the start (File, Ride File)
  int column;
  std::vector<std::string> args = {};
  const MenuColours* colours = &kColour;
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class MenuColumns : public ::testing::TestWithParam<DropCase> {};

// The whole screen, cell for cell: the banner, the bar with the highlighted title, the
// drop-down with its frame, items, selection bar and shadow, and nothing left of the
// drop-downs passed on the way.
TEST_P(MenuColumns, DrawnOverTheBanner) {
  const DropCase& c = GetParam();
  e2e::Options o = Vltrlog();
  o.args = c.args;
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText("Quit"));
  for (const std::string& k : c.keys) s.Send(k);
  // "/B" shows every screen in monochrome, the banner's own colours too.
  const bool mono = c.colours == &kMonochrome;
  auto picture = [&](int item) {
    const Picture p = MenuPicture(c.column, item, *c.colours);
    return mono ? AsMonochrome(p) : p;
  };
  ASSERT_TRUE(WaitForPicture(s, picture(1)));
  EXPECT_FALSE(s.CursorVisible());
  const int n = static_cast<int>(Columns()[c.column].items.size());
  if (n == 0) return;
  // End moves the bar to the last item and gives the first its item colours back.
  s.Send(keys::kEnd);
  ASSERT_TRUE(WaitForPicture(s, picture(n)));
}

INSTANTIATE_TEST_SUITE_P(
    EveryColumn, MenuColumns,
    ::testing::Values(
        DropCase{"File", {}, 1},
        DropCase{"RideReports", {std::string(keys::kRight)}, 2},
        DropCase{"MiscReports", {std::string(keys::kRight), std::string(keys::kRight)}, 3},
        DropCase{"Graphs", std::vector<std::string>(3, std::string(keys::kRight)), 4},
        DropCase{"Special", std::vector<std::string>(4, std::string(keys::kRight)), 5},
        DropCase{"QuitHasNoDropDown", std::vector<std::string>(5, std::string(keys::kRight)), 6},
        DropCase{"HelpHasNoDropDown", {std::string(keys::kLeft)}, 0},
        // "/B" gives the menu its monochrome colours, and the pictures lose theirs.
        DropCase{"MonochromeOption", {std::string(keys::kRight)}, 2, {"/B"}, &kMonochrome}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The menu keys ----------------------------------------------------------------------

struct Step {
  std::string key;
  std::string selection;  // what is highlighted once the key is taken
};

struct KeysCase {
  const char* name;
  std::vector<Step> steps;  // from the start (File, Ride File)
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

class MenuKeys : public ::testing::TestWithParam<KeysCase> {};

// A key that changes nothing is followed by one that does, so that a wrong move shows.
TEST_P(MenuKeys, MoveTheSelection) {
  PtySession s(Vltrlog());
  ASSERT_TRUE(WaitForSelection(s, "File/Ride File"));
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE("after " + ::testing::PrintToString(step.key));
    s.Send(step.key);
    ASSERT_TRUE(WaitForSelection(s, step.selection));
  }
}

const std::string kUp(keys::kUp), kDown(keys::kDown), kLeft(keys::kLeft), kRight(keys::kRight),
    kHome(keys::kHome), kEnd(keys::kEnd), kEsc(keys::kEsc), kEnter(keys::kEnter);

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeys,
    ::testing::Values(
        KeysCase{"UpAndDownWrap",
                 {{kRight, "Ride Reports/Quick List"},
                  {kUp, "Ride Reports/Ride Forms"},
                  {kUp, "Ride Reports/Specified Route"},
                  {kDown, "Ride Reports/Ride Forms"},
                  {kDown, "Ride Reports/Quick List"},
                  {kDown, "Ride Reports/By Date"}}},
        KeysCase{"HomeAndEnd",
                 {{kEnd, "File/Miscellaneous"},
                  {kUp, "File/Personal File"},
                  {kHome, "File/Ride File"},
                  {kHome, "File/Ride File"},
                  {kDown, "File/Bike File"}}},
        KeysCase{"LeftAndRightGoRoundTheBar",
                 {{kLeft, "≡"},
                  {kLeft, "Quit"},
                  {kLeft, "Special/Gear Calculator"},
                  {kRight, "Quit"},
                  {kRight, "≡"},
                  {kRight, "File/Ride File"}}},
        KeysCase{"AnotherColumnOpensAtItsFirstItem",
                 {{kDown, "File/Bike File"},
                  {kDown, "File/Route File"},
                  {kRight, "Ride Reports/Quick List"},
                  {kEnd, "Ride Reports/Ride Forms"},
                  {kLeft, "File/Ride File"}}},
        KeysCase{"LettersInRideReports",
                 {{kRight, "Ride Reports/Quick List"},
                  {"R", "Ride Reports/Ride Forms"},
                  {"Z", "Ride Reports/Ride Forms"},
                  {"q", "Ride Reports/Quick List"},
                  {"Z", "Ride Reports/Quick List"},
                  {"b", "Ride Reports/By Date"},
                  {"B", "Ride Reports/By Type of Ride"},
                  {"s", "Ride Reports/Specified Route"},
                  {"b", "Ride Reports/By Date"}}},
        KeysCase{"LettersWrapPastTheLastItem",
                 {{"R", "File/Route File"},
                  {"r", "File/Riders File"},
                  {"R", "File/Ride File"},
                  {"m", "File/Miscellaneous"},
                  {"m", "File/Miscellaneous"},
                  {kUp, "File/Personal File"}}},
        KeysCase{"KeysWithoutAnItemToMoveTo",
                 {{kLeft, "≡"},
                  {kDown, "≡"},
                  {"Q", "≡"},
                  {kEnd, "≡"},
                  {kLeft, "Quit"},
                  {"Q", "Quit"},
                  {kRight, "≡"}}},
        KeysCase{"EscLeavesTheMenuWhereItWas",
                 {{kRight, "Ride Reports/Quick List"},
                  {kDown, "Ride Reports/By Date"},
                  {kEsc, "Ride Reports/By Date"},
                  {kDown, "Ride Reports/By Type of Ride"},
                  {kEsc, "Ride Reports/By Type of Ride"},
                  {kEsc, "Ride Reports/By Type of Ride"},
                  {kRight, "Misc Reports/Bike List"}}},
        KeysCase{"NormalModeCursorKeysToo",
                 {{"\x1b[C", "Ride Reports/Quick List"},
                  {"\x1b[B", "Ride Reports/By Date"},
                  {"\x1b[F", "Ride Reports/Ride Forms"},
                  {"\x1b[H", "Ride Reports/Quick List"},
                  {"\x1b[D", "File/Ride File"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Esc in the main menu changes nothing on the screen either.
TEST(MenuEsc, TheScreenStaysAsItWas) {
  PtySession s(Vltrlog());
  s.Send(kRight);
  s.Send(kDown);
  ASSERT_TRUE(WaitForPicture(s, MenuPicture(2, 2)));
  s.Send(kEsc);
  s.Send(kDown);  // taken after the Esc
  ASSERT_TRUE(WaitForPicture(s, MenuPicture(2, 3)));
  EXPECT_TRUE(s.Running());
}

// ---- Choosing ---------------------------------------------------------------------------

// A folder with vltrlog and stand-ins for the programs it starts, which say how they were
// started.
const std::string& LaunchBinDir() {
  static const std::string dir = [] {
    fs::path d = Folders().Folder("bin");
    fs::copy_file(kVltrlog, d / "vltrlog", fs::copy_options::overwrite_existing);
    for (const char* name : {"vlrpt", "recapgen", "vllogg", "vltrgc", "vltrtp"}) {
      std::ofstream(d / name) << "#!/bin/sh\necho \"started " << name << " with [$*]\"\n";
      fs::permissions(d / name, fs::perms::owner_all);
    }
    return d.string();
  }();
  return dir;
}

struct ChoiceCase {
  const char* name;
  std::vector<std::string> keys;  // from the start (File, Ride File)
  std::string started;            // what the program started says
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class MenuChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(MenuChoice, StartsTheProgramOfTheItem) {
  const ChoiceCase& c = GetParam();
  e2e::Options o = Vltrlog();
  o.program = LaunchBinDir() + "/vltrlog";
  PtySession s(o);
  ASSERT_TRUE(WaitForSelection(s, "File/Ride File"));
  for (const std::string& k : c.keys) s.Send(k);
  EXPECT_TRUE(s.WaitForText(c.started));
  EXPECT_EQ(s.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, MenuChoice,
    ::testing::Values(
        // An Alt-letter chooses the item it selects at once: a terminal cannot tell when
        // Alt is let go.
        ChoiceCase{"AltLetterChoosesAtOnce", {kRight, keys::Alt('b')},
                   "started vlrpt with [RIDEDATE]"},
        ChoiceCase{"AltLetterInUpperCase", {kRight, kRight, keys::Alt('M')},
                   "started vlrpt with [MISC]"},
        ChoiceCase{"AltLetterInSpecial", {kLeft, kLeft, kLeft, keys::Alt('t')},
                   "started vltrtp with []"},
        // An Alt-letter that no item starts with neither moves nor chooses.
        ChoiceCase{"AltLetterWithoutItem", {kRight, keys::Alt('z'), kEnter},
                   "started vlrpt with [RIDEQUIK]"},
        // A plain letter only selects; Enter chooses.
        ChoiceCase{"LetterThenEnter", {kRight, "b", "b", kEnter}, "started vlrpt with [RIDETYPE]"},
        ChoiceCase{"EnterAfterMoves", {kRight, kRight, kRight, kEnd, kUp, kEnter},
                   "started vllogg with [16]"},
        ChoiceCase{"EnterOnMonthlySummary", {kRight, kRight, kEnd, kUp, kEnter},
                   "started recapgen with []"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Help -------------------------------------------------------------------------------

TEST(MenuHelp, ShowsTheGeneralHelpAndEscPutsBackEveryCell) {
  PtySession s(Vltrlog());
  s.Send(kRight);
  s.Send(kLeft);
  s.Send(kLeft);
  ASSERT_TRUE(WaitForSelection(s, "≡"));
  ASSERT_TRUE(WaitForPicture(s, MenuPicture(0, 1)));
  const Picture before = ScreenPicture(s);

  s.Send(kEnter);
  // The help lies under the menu bar, which stays.
  Picture help = before;
  const Picture page = LibraryPicture("HELP-APP");
  for (int r = 2; r <= 25; ++r) help[r - 1] = page[r - 1];
  ASSERT_TRUE(WaitForPicture(s, help));
  EXPECT_FALSE(s.CursorVisible());
  // Other keys alternate between the general help and the form's own, which does not
  // exist before any data file was opened: the general help stays.
  for (const std::string& k : {std::string("x"), kDown, kEnter, std::string(keys::kF1)}) {
    s.Send(k);
    // Only a quiet spell shows that no other help was drawn; the general help is there already.
    ASSERT_TRUE(s.WaitStable());
    EXPECT_EQ(Differences(ScreenPicture(s), help), "") << ::testing::PrintToString(k);
  }

  s.Send(kEsc);
  ASSERT_TRUE(WaitForPicture(s, before));
  // The menu goes on where it was.
  s.Send(kRight);
  ASSERT_TRUE(WaitForPicture(s, MenuPicture(1, 1)));

  // F1 anywhere in the menu shows the same help, after a data file was opened too (not
  // that form's help), and Esc gives the open drop-down back.
  s.Send(kEnter);  // Ride File
  ASSERT_TRUE(s.WaitForRow(1, "Ride Log"));
  s.Send(kEsc);
  ASSERT_TRUE(WaitForPicture(s, MenuPicture(1, 1)));
  const Picture open = ScreenPicture(s);
  s.Send(keys::kF1);
  Picture helpOverFile = open;
  for (int r = 2; r <= 25; ++r) helpOverFile[r - 1] = page[r - 1];
  ASSERT_TRUE(WaitForPicture(s, helpOverFile));
  s.Send(kEsc);
  ASSERT_TRUE(WaitForPicture(s, open));
  s.Send(kRight);
  EXPECT_TRUE(WaitForPicture(s, MenuPicture(2, 1)));
}

// ---- Quitting ---------------------------------------------------------------------------

// The picture on the screen at the moment the program left the full-screen page: its output
// up to that point, shown on a fresh terminal.
Picture LastFullScreenPicture(const std::string& output) {
  static constexpr int kPcFromAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::string shown = output.substr(0, output.rfind("\x1b[?1049l"));
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, shown.data(), shown.size());
  auto pc = [](VTermColor c, int dflt) {
    if (!VTERM_COLOR_IS_INDEXED(&c) || c.indexed.idx >= 16) return dflt;
    return kPcFromAnsi[c.indexed.idx & 7] + (c.indexed.idx & 8);
  };
  Picture p;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{r, c}, &cell);
      std::string text;
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
        console::AppendUtf8(text, cell.chars[i]);
      if (text.empty()) text = " ";
      int fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? 7 : pc(cell.fg, 7);
      int bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? 0 : pc(cell.bg, 0);
      if (cell.attrs.bold && fg < 8) fg += 8;
      p[r][c] = {text, fg | (bg & 7) << 4 | (cell.attrs.blink ? 0x80 : 0)};
    }
  vterm_free(vt);
  return p;
}

const std::string kFarewell = "     Thanks for choosing and using VLTRLOG!     ";

// The banner, and on it the farewell line in the banner's own colours.
Picture FarewellPicture() {
  Picture p = LibraryPicture("BANNERAP");
  for (size_t i = 0; i < kFarewell.size(); ++i) p[22][16 + i].text = std::string(1, kFarewell[i]);
  return p;
}

struct QuitCase {
  const char* name;
  std::string term;
  bool ownPage;  // the terminal has a separate full-screen page, left at the end
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class MenuQuit : public ::testing::TestWithParam<QuitCase> {};

TEST_P(MenuQuit, SaysFarewellAndGivesTheTerminalBack) {
  const QuitCase& c = GetParam();
  e2e::Options o = Vltrlog();
  o.term = c.term;
  PtySession s(o);
  s.Send(kLeft);
  s.Send(kLeft);
  ASSERT_TRUE(WaitForSelection(s, "Quit"));
  s.Send(kEnter);
  EXPECT_EQ(s.WaitExit(), 0);

  const Picture farewell = FarewellPicture();
  if (c.ownPage) {
    // The full-screen page goes when the terminal is given back: the farewell was its
    // last picture.
    EXPECT_EQ(Differences(LastFullScreenPicture(s.Output()), farewell), "");
  } else {
    // The farewell stays on the screen; the last row is the command prompt's.
    Picture got = ScreenPicture(s);
    got[24] = farewell[24];
    EXPECT_EQ(Differences(got, farewell), "") << s.ScreenText();
  }

  const termios before = s.InitialModes(), after = s.Modes();
  const tcflag_t lflags = ICANON | ECHO | ISIG | IEXTEN;
  EXPECT_EQ(after.c_lflag & lflags, before.c_lflag & lflags);
  EXPECT_EQ(after.c_iflag & (ICRNL | IXON), before.c_iflag & (ICRNL | IXON));
  EXPECT_EQ(after.c_oflag & OPOST, before.c_oflag & OPOST);
  EXPECT_TRUE(s.CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Terminals, MenuQuit,
                         ::testing::Values(QuitCase{"Xterm", "xterm-256color", true},
                                           QuitCase{"LinuxConsole", "linux", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The window size --------------------------------------------------------------------

TEST(MenuWindow, TooSmallAsksToEnlargeThenTheMenuComes) {
  e2e::Options o = Vltrlog();
  o.rows = 20;
  o.cols = 60;
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText("Please enlarge the terminal to at least 80 x 25 (now 60x20)"));
  EXPECT_EQ(s.ScreenText().find("Quit"), std::string::npos);
  s.Resize(25, 80);
  ASSERT_TRUE(WaitForPicture(s, MenuPicture(1, 1)));
  s.Send(kRight);
  EXPECT_TRUE(WaitForPicture(s, MenuPicture(2, 1)));
}

// ---- The command line -------------------------------------------------------------------

TEST(MenuCommandLine, OutsideALogbookSaysHowToMakeOne) {
  const std::string empty = Folders().Folder("not-a-logbook").string();
  Outcome r = RunCommand(kVltrlog, {}, empty);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("not a logbook"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("vltrlog --init DIR"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs::is_empty(empty));

  // On a terminal the same, and the terminal is not touched.
  e2e::Options o = Vltrlog();
  o.cwd = empty;
  PtySession s(o);
  EXPECT_NE(s.WaitExit(), 0);
  EXPECT_TRUE(s.WaitForText("not a logbook"));
  EXPECT_EQ(s.Output().find("\x1b[?1049h"), std::string::npos);
}

// The key check says how to leave it, on its first line and in the usage text.
TEST(MenuCommandLine, TheKeyCheckSaysHowToLeave) {
  Outcome help = RunCommand(kVltrlog, {"--help"});
  EXPECT_NE(help.out.find("--keys          show what each key becomes (Esc twice leaves)"),
            std::string::npos)
      << help.out;
  e2e::Options o = Vltrlog();
  o.args = {"--keys"};
  PtySession s(o);
  ASSERT_TRUE(s.WaitForRow(1, "Key check"));
  EXPECT_NE(s.Row(1).find("Press Esc twice to leave."), std::string::npos) << s.Row(1);
  s.Send(kEsc);
  s.Send(kEsc);
  EXPECT_EQ(s.WaitExit(), 0);
}

// --help and --version of every program there is.
TEST(MenuCommandLine, EveryProgramAnswersHelpAndVersion) {
  int found = 0;
  for (const char* name :
       {"vltrlog", "vlrpt", "recapgen", "vllogg", "vlgrph", "vltrgc", "vltrtp", "mkdata"}) {
    const std::string exe = std::string(VLTR_BIN_DIR) + "/" + name;
    if (!fs::exists(exe)) continue;
    ++found;
    SCOPED_TRACE(name);
    Outcome help = RunCommand(exe, {"--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find(name), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find('\x1b'), std::string::npos);
    Outcome version = RunCommand(exe, {"--version"});
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out.rfind(std::string(name) + " ", 0), 0u) << version.out;
    EXPECT_TRUE(!version.out.empty() && version.out.back() == '\n') << version.out;
  }
  EXPECT_GT(found, 0);
}

}  // namespace
