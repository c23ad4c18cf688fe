// The real terminal backend in a pseudo-terminal: key decoding, drawing, colours, the
// small-window request and giving the terminal back on every way out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>

#include "console/cp437.h"
#include "tests/e2e/harness/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::PtySession;
namespace keys = e2e::keys;

const std::string kProgram = std::string(VLTR_TEST_BIN_DIR) + "/vltr_termcheck";

e2e::Options Check(std::vector<std::string> args = {}) {
  e2e::Options o;
  o.program = kProgram;
  o.args = std::move(args);
  return o;
}

// The chart is drawn in one update that ends with its last cell and the cursor put back
// beside "chart ready"; top and left place the 80 x 25 screen in a larger window.
::testing::AssertionResult WaitForWholeChart(PtySession& s, int top = 0, int left = 0) {
  return s.WaitUntil([&] {
    return s.Cell(top + 25, left + 80).text == "#" && s.CursorRow() == top + 24 && s.CursorCol() == left + 10;
  });
}

std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

struct KeyCase {
  const char* what;
  std::string bytes;
  const char* shown;
};

TEST(TerminalKeys, EachSequenceArrivesAsItsKey) {
  const KeyCase cases[] = {
      {"F1", std::string(keys::kF1), "F1 (0;59)"},
      {"F10", std::string(keys::kF10), "F10 (0;68)"},
      {"Shift-F2", std::string(keys::kShiftF2), "Shift-F2 (0;85)"},
      {"Shift-F3", std::string(keys::kShiftF3), "Shift-F3 (0;86)"},
      {"Shift-F4", std::string(keys::kShiftF4), "Shift-F4 (0;87)"},
      {"Ctrl-Home", std::string(keys::kCtrlHome), "Ctrl-Home (0;119)"},
      {"Ctrl-End", std::string(keys::kCtrlEnd), "Ctrl-End (0;117)"},
      {"Ctrl-Left", std::string(keys::kCtrlLeft), "Ctrl-Left (0;115)"},
      {"Ctrl-Right", std::string(keys::kCtrlRight), "Ctrl-Right (0;116)"},
      {"Shift-Tab", std::string(keys::kShiftTab), "Shift-Tab (0;15)"},
      {"Ins", std::string(keys::kIns), "Ins (0;82)"},
      {"Del", std::string(keys::kDel), "Del (0;83)"},
      {"Alt-x", keys::Alt('x'), "Alt-X (0;45)"},
      {"lone Esc", std::string(keys::kEsc), "Esc (27)"},
      {"Up application mode", std::string(keys::kUp), "Up (0;72)"},
      {"Up normal mode", "\x1b[A", "Up (0;72)"},
      {"Down", std::string(keys::kDown), "Down (0;80)"},
      {"Left normal mode", "\x1b[D", "Left (0;75)"},
      {"Right", std::string(keys::kRight), "Right (0;77)"},
      {"Home", std::string(keys::kHome), "Home (0;71)"},
      {"End vt220", "\x1b[4~", "End (0;79)"},
      {"PgDn", std::string(keys::kPgDn), "PgDn (0;81)"},
      {"Enter", std::string(keys::kEnter), "Enter (13)"},
      {"Backspace", std::string(keys::kBackspace), "Backspace (8)"},
      {"letter", "q", "character 'q' (113)"},
      {"UTF-8 letter", "\xc3\xa9", "character (130)"},
      {"unknown sequence then a letter", "\x1b[I" "z", "character 'z' (122)"},
  };
  PtySession s(Check());
  ASSERT_TRUE(s.WaitForText("Key check"));
  int n = 0;
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    s.Send(c.bytes);
    char number[16];
    std::snprintf(number, sizeof number, "%5d  ", ++n);
    ASSERT_TRUE(s.WaitForRow(4, number));
    EXPECT_EQ(Trimmed(s.Row(4)), number + std::string(c.shown));
  }
  // Nothing was left over to show up as a key of its own: the next key typed is the next one
  // counted.
  s.Send("q");
  char number[16];
  std::snprintf(number, sizeof number, "%5d  ", n + 1);
  ASSERT_TRUE(s.WaitForRow(4, "character 'q'"));
  EXPECT_EQ(s.Row(4).substr(0, 7), number);
}

// What a terminal type sends for the keys whose sequences differ between terminals; the
// type's description decides whether ESC [23~ and ESC [24~ are Shift-F1/F2 or F11/F12.
struct TypeCase {
  const char* what;
  std::string term;
  std::vector<KeyCase> keys;
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.what; }

class TerminalTypeKeys : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TerminalTypeKeys, SequencesOfTheTypeArriveAsTheirKeys) {
  e2e::Options o = Check();
  o.term = GetParam().term;
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText("Key check"));
  int n = 0;
  for (const KeyCase& c : GetParam().keys) {
    SCOPED_TRACE(c.what);
    s.Send(c.bytes);
    char number[16];
    std::snprintf(number, sizeof number, "%5d  ", ++n);
    ASSERT_TRUE(s.WaitForRow(4, number));
    EXPECT_EQ(Trimmed(s.Row(4)), number + std::string(c.shown));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, TerminalTypeKeys,
    ::testing::Values(
        TypeCase{"xterm",
                 "xterm-256color",
                 {{"F12", "\x1b[24~", "extended key (0;134)"},
                  {"Shift-F2", "\x1b[1;2Q", "Shift-F2 (0;85)"}}},
        TypeCase{"rxvt",
                 "rxvt-unicode-256color",
                 {{"F1", "\x1b[11~", "F1 (0;59)"},
                  {"Shift-F2", "\x1b[24~", "Shift-F2 (0;85)"},
                  {"Shift-F3", "\x1b[25~", "Shift-F3 (0;86)"},
                  {"Shift-F4", "\x1b[26~", "Shift-F4 (0;87)"},
                  {"Ctrl-Home", "\x1b[7^", "Ctrl-Home (0;119)"},
                  {"Ctrl-End", "\x1b[8^", "Ctrl-End (0;117)"},
                  {"Ctrl-Left", "\x1bOd", "Ctrl-Left (0;115)"},
                  {"Ctrl-Right", "\x1bOc", "Ctrl-Right (0;116)"},
                  {"Home", "\x1b[7~", "Home (0;71)"},
                  {"End", "\x1b[8~", "End (0;79)"}}},
        TypeCase{"linux",
                 "linux",
                 {{"F1", "\x1b[[A", "F1 (0;59)"},
                  {"F5", "\x1b[[E", "F5 (0;63)"},
                  {"Shift-F2", "\x1b[24~", "Shift-F2 (0;85)"},
                  {"Shift-Tab", "\x1b\t", "Shift-Tab (0;15)"},
                  {"Home", "\x1b[1~", "Home (0;71)"}}},
        TypeCase{"tmux",
                 "tmux-256color",
                 {{"Shift-F4", "\x1b[1;2S", "Shift-F4 (0;87)"},
                  {"Ctrl-Right", "\x1b[1;5C", "Ctrl-Right (0;116)"},
                  {"End", "\x1b[4~", "End (0;79)"}}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(TerminalKeys, EscTwiceLeavesAndEscThenAnotherKeyDoesNot) {
  PtySession s(Check());
  ASSERT_TRUE(s.WaitForText("Key check"));
  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitForText("Press Esc again to leave."));
  s.Send("a");
  ASSERT_TRUE(s.WaitForText("Press Esc twice in a row to leave."));
  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitForText("Press Esc again to leave."));
  s.Send(keys::kEsc);
  EXPECT_EQ(s.WaitExit(), 0);
}

// The way a program ends, and the status it ends with.
struct EndCase {
  const char* what;
  std::vector<std::string> args;
  int signal;         // sent to the program, or 0
  std::string bytes;  // typed, when no signal
  int status;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.what; }

class TerminalRestore : public ::testing::TestWithParam<EndCase> {};

TEST_P(TerminalRestore, TerminalIsGivenBack) {
  const EndCase& c = GetParam();
  PtySession s(Check(c.args));
  ASSERT_TRUE(s.WaitUntil([&] { return s.ScreenText().find("Key check") != std::string::npos ||
                                       s.ScreenText().find("about to fail") != std::string::npos; }));
  const termios before = s.InitialModes();
  const termios during = s.Modes();
  EXPECT_FALSE(during.c_lflag & ICANON) << "the program runs the terminal without line editing";
  if (c.signal) s.Signal(c.signal);
  if (!c.bytes.empty()) s.Send(c.bytes);
  EXPECT_EQ(s.WaitExit(), c.status);

  const termios after = s.Modes();
  const tcflag_t lflags = ICANON | ECHO | ISIG | IEXTEN;
  const tcflag_t iflags = ICRNL | IXON;
  EXPECT_EQ(after.c_lflag & lflags, before.c_lflag & lflags);
  EXPECT_EQ(after.c_iflag & iflags, before.c_iflag & iflags);
  EXPECT_EQ(after.c_oflag & OPOST, before.c_oflag & OPOST);
  // The full-screen mode was left after it was entered, and the cursor shown again.
  const std::string& out = s.Output();
  size_t enter = out.rfind("\x1b[?1049h");
  ASSERT_NE(enter, std::string::npos);
  EXPECT_NE(out.find("\x1b[?1049l", enter), std::string::npos);
  EXPECT_NE(out.find("\x1b[?25h", enter), std::string::npos);
  EXPECT_TRUE(s.CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, TerminalRestore,
    ::testing::Values(EndCase{"EscTwice", {}, 0, "\x1b\x1b", 0},
                      EndCase{"Sigterm", {}, SIGTERM, "", 128 + SIGTERM},
                      EndCase{"Sighup", {}, SIGHUP, "", 128 + SIGHUP},
                      EndCase{"CtrlC", {}, 0, std::string(keys::kCtrlC), 128 + SIGINT},
                      EndCase{"UncaughtException", {"--crash"}, 0, "x", 128 + SIGABRT}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(TerminalSize, SmallWindowAsksToEnlargeAndTheProgramGoesOn) {
  e2e::Options o = Check();
  o.rows = 20;
  o.cols = 60;
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText("Please enlarge the terminal to at least 80 x 25 (now 60x20)."));
  s.Resize(25, 70);  // still too narrow
  ASSERT_TRUE(s.WaitForText("Please enlarge the terminal to at least 80 x 25 (now 70x25)."));
  s.Resize(25, 80);
  ASSERT_TRUE(s.WaitForText("Key check"));
  EXPECT_TRUE(s.WaitForTextGone("Please enlarge"));
  s.Send(keys::kF1);
  ASSERT_TRUE(s.WaitForRow(4, "F1 (0;59)"));

  // Shrinking while running asks again; growing back redraws everything there was, in the
  // middle of the larger window.
  s.Resize(24, 80);
  ASSERT_TRUE(s.WaitForText("(now 80x24)"));
  EXPECT_TRUE(s.WaitForTextGone("Key check"));
  s.Resize(31, 100);
  ASSERT_TRUE(s.WaitForText("Key check"));
  EXPECT_TRUE(s.WaitForRow(4 + 3, "F1 (0;59)"));
  EXPECT_TRUE(s.WaitForRow(24 + 3, "Press Esc twice in a row to leave."));
  s.Send(keys::kF2);
  EXPECT_TRUE(s.WaitForRow(4 + 3, "F2 (0;60)"));
}

TEST(TerminalSize, TheRequestToEnlargeFitsATinyWindowAndEscOrQLeaves) {
  for (std::string leave : {std::string(keys::kEsc), std::string("q")}) {
    SCOPED_TRACE(leave);
    e2e::Options o = Check();
    o.rows = 10;
    o.cols = 40;
    PtySession s(o);
    // Every word of the request is on the screen, none cut off at the edge.
    for (const char* words : {"Please enlarge the terminal to at least", "80 x 25 (now 40x10).",
                              "Esc or q leaves."})
      EXPECT_TRUE(s.WaitForText(words));
    s.Send("x");  // other keys are not taken
    s.Send(leave);
    EXPECT_EQ(s.WaitExit(), 1);
    EXPECT_EQ(Trimmed(s.Row(1)).find("Please enlarge"), std::string::npos);
  }
}

TEST(TerminalSize, ALargerWindowShowsTheScreenInItsMiddle) {
  e2e::Options o = Check({"--chart"});
  o.rows = 40;
  o.cols = 120;
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText("chart ready"));
  const int top = (40 - 25) / 2, left = (120 - 80) / 2;
  ASSERT_TRUE(WaitForWholeChart(s, top, left));
  EXPECT_EQ(s.Cell(top + 1, left + 1).text, "X");
  EXPECT_EQ(s.Cell(top + 1, left + 1).Attr(), 0x00);
  EXPECT_EQ(s.Cell(top + 25, left + 80).text, "#");
  EXPECT_EQ(s.Cell(top + 25, left + 80).Attr(), 0x1E);
  EXPECT_EQ(s.Row(top + 23).substr(static_cast<size_t>(left) + 4, 11), "chart ready");
  EXPECT_EQ(Trimmed(s.Row(1)), "");
  EXPECT_EQ(Trimmed(s.Row(40)), "");
  EXPECT_EQ(s.Cell(top + 1, left).text, " ");
  EXPECT_EQ(s.CursorRow(), top + 24);
  EXPECT_EQ(s.CursorCol(), left + 10);
}

// A terminal type and the environment the chart is drawn in.
struct Display {
  const char* what;
  std::string term;
  std::map<std::string, std::string> env;
};

void PrintTo(const Display& d, std::ostream* os) { *os << d.what; }

std::string DisplayName(const ::testing::TestParamInfo<Display>& info) { return info.param.what; }

e2e::Options Chart(const Display& d) {
  e2e::Options o = Check({"--chart"});
  o.term = d.term;
  o.env = d.env;
  return o;
}

class ColourDisplay : public ::testing::TestWithParam<Display> {};

TEST_P(ColourDisplay, EveryAttributeShowsItsColours) {
  PtySession s(Chart(GetParam()));
  ASSERT_TRUE(s.WaitForText("chart ready"));
  ASSERT_TRUE(WaitForWholeChart(s));
  for (int a = 0; a < 256; ++a) {
    SCOPED_TRACE("attribute " + std::to_string(a));
    e2e::CellInfo c = s.Cell(1 + a / 16, 1 + (a % 16) * 3 + 1);
    EXPECT_EQ(c.text, "x");
    EXPECT_EQ(c.blink, (a & 0x80) != 0);
    EXPECT_FALSE(c.reverse);
    EXPECT_EQ(c.Attr(), a);
  }
  // The bottom-right cell is drawn too, and the cursor is where the program left it.
  EXPECT_EQ(s.Cell(25, 80).text, "#");
  EXPECT_EQ(s.Cell(25, 80).Attr(), 0x1E);
  EXPECT_EQ(s.CursorRow(), 24);
  EXPECT_EQ(s.CursorCol(), 10);
  EXPECT_TRUE(s.CursorVisible());
}

// 16 colours directly, and the Linux console's 8 colours with bold for the bright ones.
INSTANTIATE_TEST_SUITE_P(Terminals, ColourDisplay,
                         ::testing::Values(Display{"xterm256", "xterm-256color", {}},
                                           Display{"tmux256", "tmux-256color", {}},
                                           Display{"linux", "linux", {}}),
                         DisplayName);

class MonochromeDisplay : public ::testing::TestWithParam<Display> {};

TEST_P(MonochromeDisplay, AttributesFollowTheMonochromeRules) {
  PtySession s(Chart(GetParam()));
  ASSERT_TRUE(s.WaitForText("chart ready"));
  ASSERT_TRUE(WaitForWholeChart(s));
  for (int a = 0; a < 256; ++a) {
    SCOPED_TRACE("attribute " + std::to_string(a));
    const int fg = a & 0x0F, bg = (a >> 4) & 0x07;
    e2e::CellInfo c = s.Cell(1 + a / 16, 1 + (a % 16) * 3);
    EXPECT_EQ(c.text, "X");
    EXPECT_EQ(c.fg, -1);
    EXPECT_EQ(c.bg, -1);
    EXPECT_EQ(c.reverse, bg != 0);
    EXPECT_EQ(c.bold, (fg & 8) != 0);
    EXPECT_EQ(c.underline, fg == 1 && bg == 0);
    EXPECT_EQ(c.blink, (a & 0x80) != 0);
  }
}

// NO_COLOR on a colour terminal, and a terminal without colours.
INSTANTIATE_TEST_SUITE_P(Terminals, MonochromeDisplay,
                         ::testing::Values(Display{"NoColor", "xterm-256color", {{"NO_COLOR", "1"}}},
                                           Display{"vt100", "vt100", {}}),
                         DisplayName);

class CharacterDisplay : public ::testing::TestWithParam<Display> {};

TEST_P(CharacterDisplay, EveryCharacterShowsItsGlyph) {
  PtySession s(Chart(GetParam()));
  ASSERT_TRUE(s.WaitForText("chart ready"));
  ASSERT_TRUE(WaitForWholeChart(s));
  for (int b = 0; b < 256; ++b) {
    std::string expected;
    console::AppendUtf8(expected, console::Cp437ToUnicode(static_cast<uint8_t>(b)));
    EXPECT_EQ(s.Cell(18 + b / 64, 1 + b % 64).text, expected) << "byte " << b;
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, CharacterDisplay,
                         ::testing::Values(Display{"Utf8", "xterm-256color", {{"LC_ALL", "C.UTF-8"}}}),
                         DisplayName);

// A locale that is not UTF-8: no byte the locale cannot show goes out; boxes are drawn
// with the terminal's line-drawing set, every other character as the nearest ASCII one.
TEST(CharacterDisplayPlainLocale, BoxesInTheLineSetAndNoByteAbove127) {
  PtySession s(Chart(Display{"PlainC", "xterm-256color", {{"LC_ALL", "C"}, {"LANG", "C"}}}));
  ASSERT_TRUE(s.WaitForText("chart ready"));
  ASSERT_TRUE(WaitForWholeChart(s));
  const std::string& out = s.Output();
  const auto high = std::find_if(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) > 127; });
  EXPECT_EQ(high, out.end()) << "byte " << static_cast<int>(static_cast<unsigned char>(*high)) << " at "
                             << (high - out.begin());
  const struct {
    int byte;
    const char* shown;
  } cases[] = {
      {'A', "A"}, {'~', "~"},
      {196, "\u2500"}, {179, "\u2502"}, {218, "\u250c"}, {217, "\u2518"}, {197, "\u253c"},
      {205, "\u2500"}, {186, "\u2502"}, {201, "\u250c"},  // double lines as single ones
      {195, "\u251c"}, {180, "\u2524"}, {194, "\u252c"}, {193, "\u2534"},
      {130, "e"}, {154, "U"}, {225, "B"}, {1, "o"}, {255, " "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(s.Cell(18 + c.byte / 64, 1 + c.byte % 64).text, c.shown) << "byte " << c.byte;
}

TEST(TerminalSound, BellRingsUnlessSoundIsOff) {
  for (const char* sound : {"on", "off"}) {
    SCOPED_TRACE(sound);
    e2e::Options o = Check({"--bell"});
    o.env["VLTR_SOUND"] = sound;
    PtySession s(o);
    ASSERT_TRUE(s.WaitForText("tone sounded"));
    EXPECT_EQ(s.Bells(), std::string(sound) == "on" ? 1 : 0);
  }
}

}  // namespace

namespace {

TEST(TerminalStart, RefusesWithoutATerminalOrWithAnUnknownType) {
  // Not on a terminal at all: a message and status 2, nothing drawn.
  std::string cmd = kProgram + " </dev/null 2>&1";
  std::FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  int status = ::pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  EXPECT_NE(out.find("needs a terminal"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;

  e2e::Options o = Check();
  o.term = "no-such-terminal";
  // The terminal library keeps its preliminary screen when it fails: not a leak to report.
  o.env["ASAN_OPTIONS"] = "detect_leaks=0";
  PtySession s(o);
  EXPECT_EQ(s.WaitExit(), 2);
  EXPECT_TRUE(s.WaitForText("Cannot use the terminal type \"no-such-terminal\"."));
}

}  // namespace

namespace {

// A terminal that cannot place the cursor: a refusal naming it, status 1, nothing drawn.
TEST(TerminalStart, RefusesATerminalThatCannotPlaceTheCursor) {
  e2e::Options o = Check();
  o.term = "dumb";
  PtySession s(o);
  EXPECT_EQ(s.WaitExit(), 1);
  EXPECT_TRUE(s.WaitForText("vltr_termcheck: the terminal \"dumb\" cannot place the cursor"));
  EXPECT_EQ(s.Output().find("\x1b"), std::string::npos);
}

// Commands without a screen keep working there, for scripts.
TEST(TerminalStart, CommandsWithoutAScreenWorkOnADumbTerminal) {
  testdir::TempDir dir(false);
  const std::string book = (dir.path() / "log").string();
  const std::string vltrlog = std::string(VLTR_BIN_DIR) + "/vltrlog";
  for (std::vector<std::string> args : {std::vector<std::string>{"--init", "--sample", book},
                                        std::vector<std::string>{"--export", "MISC"},
                                        std::vector<std::string>{"--version"}}) {
    SCOPED_TRACE(args[0]);
    e2e::Options o;
    o.program = vltrlog;
    o.args = args;
    o.cwd = args[0] == "--export" ? book : dir.path().string();
    o.term = "dumb";
    PtySession s(o);
    EXPECT_EQ(s.WaitExit(), 0) << s.ScreenText();
  }
  // And the screens refuse there, saying why.
  e2e::Options o;
  o.program = vltrlog;
  o.cwd = book;
  o.term = "dumb";
  PtySession s(o);
  EXPECT_EQ(s.WaitExit(), 1);
  EXPECT_TRUE(s.WaitForText("vltrlog: the terminal \"dumb\" cannot place the cursor"));
}

}  // namespace
