#pragma once
// Runs a real program of the suite in a pseudo-terminal, as a user's terminal would: the
// program's output goes through a terminal emulator (libvterm), keys are sent as the byte
// sequences xterm sends, and the test reads the emulated screen back cell by cell.
//
//   e2e::PtySession s({.program = "vltrlog", .cwd = dir});
//   ASSERT_TRUE(s.WaitForText("Quit"));
//   s.Send(e2e::keys::kDown);
//   EXPECT_EQ(s.Cell(3, 2).Attr(), 0x1F);
#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

constexpr int kDefaultTimeoutMs = 10000;

struct Options {
  std::string program;                     // a name in VLTR_BIN_DIR, or a path holding a '/'
  std::vector<std::string> args;
  std::string cwd;                         // working directory; empty: the test's own
  std::map<std::string, std::string> env;  // set for the program on top of the test's
  std::vector<std::string> unsetEnv;       // removed (VLTR_KEYS, LINES, COLUMNS always are)
  int rows = 25;
  int cols = 80;
  std::string term = "xterm-256color";
};

struct CellInfo {
  std::string text;  // the character as UTF-8, " " for an empty cell
  int fg = -1;       // PC colour 0-15 (-1: the terminal's default colour)
  int bg = -1;       // PC colour 0-7 (or 8-15 if the program sent one; -1: default)
  bool bold = false, underline = false, blink = false, reverse = false;
  // The PC attribute byte: fg, bg << 4, blink << 7 (default colours count as 7 on 0, bold
  // on one of the eight dark colours as its bright form, as 8-colour terminals show it).
  int Attr() const;
};

class PtySession {
 public:
  explicit PtySession(Options options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Sends bytes as typed. After a lone Esc the next send waits until the program has
  // taken it as the Esc key, not as the start of a sequence.
  void Send(std::string_view bytes);

  // Waits (reading output) until the screen shows text; a failure carries the screen.
  ::testing::AssertionResult WaitForText(std::string_view text, int timeoutMs = kDefaultTimeoutMs);
  // Waits until the text is no longer on the screen.
  ::testing::AssertionResult WaitForTextGone(std::string_view text,
                                             int timeoutMs = kDefaultTimeoutMs);
  // Waits until row (1-based) contains text.
  ::testing::AssertionResult WaitForRow(int row, std::string_view text,
                                        int timeoutMs = kDefaultTimeoutMs);
  ::testing::AssertionResult WaitUntil(const std::function<bool()>& condition,
                                       int timeoutMs = kDefaultTimeoutMs);
  // Waits until the program has written nothing for quietMs.
  ::testing::AssertionResult WaitStable(int quietMs = 200, int timeoutMs = kDefaultTimeoutMs);

  // Screen contents, 1-based like the programs' coordinates.
  std::string Row(int row) const;  // the whole row, trailing blanks included
  std::string ScreenText() const;  // every row, trailing blanks cut, joined by '\n'
  CellInfo Cell(int row, int col) const;
  int CursorRow() const;
  int CursorCol() const;
  bool CursorVisible() const { return observed_.cursorVisible; }
  int Rows() const { return rows_; }
  // How many times the program rang the bell.
  int Bells() const { return observed_.bells; }
  int Cols() const { return cols_; }

  // Changes the window size as a terminal window does (the program gets SIGWINCH).
  void Resize(int rows, int cols);
  void Signal(int sig);
  pid_t Pid() const { return pid_; }
  bool Running();
  // The exit status (128 + the signal for a killed program), or nothing on timeout.
  std::optional<int> WaitExit(int timeoutMs = kDefaultTimeoutMs);

  // Every byte the program wrote.
  const std::string& Output() const { return output_; }
  // The pseudo-terminal's modes now, and as they were before the program started.
  termios Modes() const;
  const termios& InitialModes() const { return initialModes_; }

 private:
  friend struct Callbacks;
  // Reads whatever output arrives within timeoutMs; true when something came.
  bool Pump(int timeoutMs);
  void Reap(bool block);

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_ = 25, cols_ = 80;
  // What the emulator reports besides the cells.
  struct Observed {
    bool cursorVisible = true;
    int bells = 0;
  };
  Observed observed_;
  bool lastWasLoneEsc_ = false;
  std::string output_;
  termios initialModes_{};
};

// The byte sequences xterm sends for named keys (cursor keys in the application mode that
// full-screen programs switch on).
namespace keys {
inline constexpr std::string_view kEnter = "\r", kEsc = "\x1b", kTab = "\t", kShiftTab = "\x1b[Z",
                                  kBackspace = "\x7f", kSpace = " ";
inline constexpr std::string_view kUp = "\x1bOA", kDown = "\x1bOB", kRight = "\x1bOC",
                                  kLeft = "\x1bOD", kHome = "\x1bOH", kEnd = "\x1bOF";
inline constexpr std::string_view kIns = "\x1b[2~", kDel = "\x1b[3~", kPgUp = "\x1b[5~",
                                  kPgDn = "\x1b[6~";
inline constexpr std::string_view kCtrlHome = "\x1b[1;5H", kCtrlEnd = "\x1b[1;5F",
                                  kCtrlLeft = "\x1b[1;5D", kCtrlRight = "\x1b[1;5C";
inline constexpr std::string_view kF1 = "\x1bOP", kF2 = "\x1bOQ", kF3 = "\x1bOR", kF4 = "\x1bOS",
                                  kF5 = "\x1b[15~", kF6 = "\x1b[17~", kF7 = "\x1b[18~",
                                  kF8 = "\x1b[19~", kF9 = "\x1b[20~", kF10 = "\x1b[21~";
inline constexpr std::string_view kShiftF1 = "\x1b[1;2P", kShiftF2 = "\x1b[1;2Q",
                                  kShiftF3 = "\x1b[1;2R", kShiftF4 = "\x1b[1;2S",
                                  kShiftF5 = "\x1b[15;2~", kShiftF6 = "\x1b[17;2~",
                                  kShiftF7 = "\x1b[18;2~", kShiftF8 = "\x1b[19;2~",
                                  kShiftF9 = "\x1b[20;2~", kShiftF10 = "\x1b[21;2~";
inline constexpr std::string_view kCtrlC = "\x03";
// Alt with a letter: Esc and the letter in one write, as terminals send it.
inline std::string Alt(char letter) { return std::string("\x1b") + letter; }
}  // namespace keys

}  // namespace e2e
