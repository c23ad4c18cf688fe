// The real-terminal backend: the screen buffer drawn with ncursesw (cell_painter), keys
// read from stdin (terminal_input), the terminal given back on every way out of the program
// (terminal_signals) and the window size followed.
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/tall_screen.h"
#include "console/terminal/cell_painter.h"
#include "console/terminal/key_line.h"
#include "console/terminal/terminal.h"
#include "console/terminal/terminal_input.h"
#include "console/terminal/terminal_signals.h"
#include "console/terminal/curses.h"

namespace console {
namespace {

void AppendCap(std::string& out, const char* name) {
  if (const char* s = TerminalCap(name)) out += s;
}

// Words joined into lines of at most width columns (a longer word is cut).
std::vector<std::string> WrapWords(const std::string& text, int width) {
  std::vector<std::string> wrapped;  // ("lines" is a terminfo name)
  std::string line, word;
  std::istringstream in(text);
  while (in >> word) {
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      wrapped.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) wrapped.push_back(line);
  return wrapped;
}

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

class NcursesTerminal final : public Terminal {
 public:
  NcursesTerminal() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
      std::fprintf(stderr, "This program needs a terminal (or VLTR_KEYS for a key script).\n");
      std::exit(2);
    }
    // The characters go out in the user's own character set; only LC_CTYPE, numbers stay
    // "C". Where it is not UTF-8 the painter keeps to what the set can show.
    std::setlocale(LC_CTYPE, "");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    RefuseTerminalWithoutCursor();
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    SetEmergencyTerminal(STDOUT_FILENO, modes);
    InstallTerminalHandlers();

    use_tioctl(TRUE);
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) {
      const char* term = std::getenv("TERM");
      std::fprintf(stderr, "Cannot use the terminal type \"%s\".\n", term ? term : "");
      std::exit(2);
    }
    cbreak();  // Ctrl-C still raises SIGINT, which restores the terminal and ends the program
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    typeahead(-1);  // draw whole screens even while keys are waiting
    termios t{};
    if (tcgetattr(STDIN_FILENO, &t) == 0) {  // Ctrl-S and Ctrl-Q are keys, not flow control
      t.c_iflag &= ~(IXON | IXOFF);
      tcsetattr(STDIN_FILENO, TCSANOW, &t);
      def_prog_mode();
    }

    colour_ = has_colors() && !Env("NO_COLOR");
    bool sixteen = false;
    if (colour_) {
      start_color();
      sixteen = COLORS >= 16;
    }
    painter_.Start(colour_, sixteen, utf8_);
    input_.Start();
    // The mouse where the terminal reports one (its description names a mouse key), unless
    // VLTR_MOUSE=off; the keyboard does everything without it.
    const char* mouse = std::getenv("VLTR_MOUSE");
    mouse_ = TerminalCap("kmous") != nullptr && !(mouse && std::strcmp(mouse, "off") == 0);
    if (mouse_) WriteOut(kMouseOn);
    UpdateEmergencyBytes();
    ArmEmergencyRestore(true);
    active_ = true;
    CheckSize();
    WaitWhileTooSmall();
  }

  ~NcursesTerminal() override {
    Restore();
    if (screen_) delscreen(screen_);
  }

  void Show(const ScreenBuffer& s) override {
    if (!active_) return;
    last_ = s;
    haveLast_ = true;
    if (tooSmall_) return;
    const int rows = s.Rows();
    if (rows != shownRows_) {  // the picture moves between the middle and the top: all anew
      shownRows_ = rows;
      shadow_.assign(static_cast<size_t>(rows) * kCols, kUnknown);
      erase();
    }
    const int top = ShownTop(), visible = std::min(rows, LINES - top);
    for (int r = 0; r < visible; ++r)
      for (int c = 0; c < kCols; ++c) {
        const int i = r * kCols + c;
        const CellWord w = s.Cell(i);
        if (shadow_[i] == w) continue;
        shadow_[i] = w;
        painter_.Draw(top + r, left_ + c, w);
      }
    if (s.cursorVisible && s.row >= 1 && s.row <= visible && s.col >= 1 && s.col <= kCols) {
      move(top + s.row - 1, left_ + s.col - 1);
      curs_set(1);
    } else {
      curs_set(0);
    }
    refresh();
  }

  std::optional<KeyEvent> PollKey(int timeoutMs) override {
    if (!active_) return std::nullopt;
    for (;;) {
      std::optional<KeyEvent> k = input_.Poll(timeoutMs);
      if (!k || !k->IsClick()) return k;
      if (std::optional<KeyEvent> c = OnScreen(*k)) return c;
      if (timeoutMs >= 0) return std::nullopt;  // a click beside the screen is no key
    }
  }

  void Bell() override {
    const char* sound = std::getenv("VLTR_SOUND");
    if (active_ && !(sound && std::strcmp(sound, "off") == 0)) beep();
  }

  int Rows() const override { return tooSmall_ ? kRows : LINES; }
  bool HasColour() const override { return colour_; }
  bool ShowsUnicode() const override { return utf8_; }
  void UseMonochrome() override {
    colour_ = false;
    painter_.UseColours(false, false);
  }

  void Repaint() override {
    if (!active_) return;
    std::fill(shadow_.begin(), shadow_.end(), kUnknown);
    clearok(curscr, TRUE);
  }

  bool PictureStaysAfterExit() const override {
    std::string leave;
    AppendCap(leave, "rmcup");
    return leave.empty();
  }

  void Restore() override {
    if (!active_) return;
    active_ = false;
    ArmEmergencyRestore(false);
    if (mouse_) WriteOut(kMouseOff);
    curs_set(1);
    endwin();
    std::fflush(stdout);
  }

 private:
  static constexpr uint32_t kUnknown = 0x10000;  // never equal to a cell word
  // Mouse reports of button presses and the wheel, in the SGR form, on and off.
  static constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1006h";
  static constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1000l";

  static void WriteOut(const char* bytes) {
    std::fflush(stdout);
    std::fputs(bytes, stdout);
    std::fflush(stdout);
  }

  // A click as the programs see it: in the screen's own rows and columns, and on the key
  // line as the key its label names; nothing beside the screen.
  std::optional<KeyEvent> OnScreen(const KeyEvent& click) const {
    const int rows = haveLast_ ? last_.Rows() : kRows;
    const int row = click.clickRow - ShownTop(), col = click.clickCol - left_;
    if (tooSmall_ || row < 1 || row > rows || col < 1 || col > kCols) return std::nullopt;
    if (row == rows && haveLast_) {
      std::string line;
      for (int c = 0; c < kCols; ++c) line += static_cast<char>(CellChar(last_.Cell((rows - 1) * kCols + c)));
      if (KeyEvent k = KeyOfLabelAt(line, col); !k.Empty()) return k;
    }
    return KeyEvent::Click(row, col);
  }
  // The 80 x 25 picture stands in the middle of a larger window; a listing shown tall
  // starts at its top.
  int ShownTop() const { return shownRows_ > kRows ? 0 : top_; }

  // What ends full-screen mode, for the signal handlers; refreshed on every size change.
  void UpdateEmergencyBytes() {
    std::string out;
    if (const char* cup = TerminalCap("cup")) out += tiparm(cup, LINES - 1, 0);
    AppendCap(out, "sgr0");
    AppendCap(out, "cnorm");
    AppendCap(out, "rmkx");
    AppendCap(out, "rmcup");
    if (mouse_) out += kMouseOff;
    out += "\r\n";
    SetEmergencyBytes(out);
  }

  void CheckSize() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
        (ws.ws_row != LINES || ws.ws_col != COLS)) {
      resize_term(ws.ws_row, ws.ws_col);
    }
    tooSmall_ = LINES < kRows || COLS < kCols;
    // A larger window shows the screen in its middle.
    top_ = tooSmall_ ? 0 : (LINES - kRows) / 2;
    left_ = tooSmall_ ? 0 : (COLS - kCols) / 2;
    UpdateEmergencyBytes();
  }

  void OnResize() {
    CheckSize();
    // Everything is drawn again: the terminal may have lost or shifted any part of it.
    // A listing shown tall is told, to fit itself to the new height.
    shownRows_ = 0;
    erase();
    clearok(curscr, TRUE);
    if (TallScreenShown()) input_.Inject(KeyEvent::Extended(scan::kResize));
    if (tooSmall_) {
      WaitWhileTooSmall();
      return;
    }
    if (haveLast_) Show(last_);
  }

  // Shows the request to enlarge and waits for a resize that makes room; Esc or q ends
  // the program, every other key is dropped.
  void WaitWhileTooSmall() {
    while (tooSmall_) {
      DrawEnlargeRequest();
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {ResizePipe(), POLLIN, 0}};
      for (;;) {
        int rc = poll(fds, 2, input_.MsUntilLoneEsc());
        if (rc < 0) continue;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) input_.Read(false);
        for (KeyEvent k; !(k = input_.TakeDecoded()).Empty();)
          if (k.IsChar(27) || k.IsChar('q') || k.IsChar('Q')) LeaveTooSmall();
        if (fds[1].revents & POLLIN) break;
      }
      DrainResizePipe();
      CheckSize();
    }
    shownRows_ = 0;
    erase();
    clearok(curscr, TRUE);
    if (haveLast_) Show(last_);
  }

  // The request in words wrapped to the window, however narrow.
  void DrawEnlargeRequest() {
    char size[96];
    std::snprintf(size, sizeof size, "Please enlarge the terminal to at least %d x %d (now %dx%d).",
                  kCols, kRows, COLS, LINES);
    erase();
    attrset(A_NORMAL);
    int row = 0;
    for (const std::string& line : WrapWords(std::string(size) + " Esc or q leaves.", COLS))
      if (row < LINES) mvaddnstr(row++, 0, line.c_str(), COLS);
    curs_set(0);
    refresh();
  }

  [[noreturn]] void LeaveTooSmall() {
    Restore();
    std::fprintf(stderr, "%s: the terminal is smaller than %d x %d; left at the request to enlarge it.\n",
                 ProgramName().c_str(), kCols, kRows);
    std::exit(1);
  }

  // A terminal that cannot place the cursor (TERM=dumb, a printing terminal) would get
  // the screens as garbage: the program says so and ends before drawing anything.
  void RefuseTerminalWithoutCursor() {
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return;  // newterm tells
    const bool canPlace = TerminalCap("cup") != nullptr;
    del_curterm(cur_term);
    if (canPlace) return;
    const char* term = std::getenv("TERM");
    std::fprintf(stderr,
                 "%s: the terminal \"%s\" cannot place the cursor, which the screens need; "
                 "use a full-screen terminal (for example TERM=xterm-256color).\n",
                 ProgramName().c_str(), term ? term : "");
    std::exit(1);
  }

  SCREEN* screen_ = nullptr;
  bool active_ = false;
  bool colour_ = false;
  bool tooSmall_ = false;
  bool utf8_ = true;
  bool mouse_ = false;
  int top_ = 0, left_ = 0;  // where the 80 x 25 screen begins in a larger window
  CellPainter painter_;
  TerminalInput input_{[this] { OnResize(); }, [this] { Restore(); }};
  std::vector<uint32_t> shadow_;  // what each shown cell holds; kUnknown: draw it
  int shownRows_ = 0;              // rows of the picture last drawn; 0: none yet
  ScreenBuffer last_;
  bool haveLast_ = false;
};

}  // namespace

std::unique_ptr<Terminal> MakeNcursesTerminal() { return std::make_unique<NcursesTerminal>(); }

}  // namespace console
