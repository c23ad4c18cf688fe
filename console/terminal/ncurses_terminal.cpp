// The real-terminal backend: the 80 x 25 buffer drawn with ncursesw (cell_painter), keys
// read from stdin (terminal_input), the terminal given back on every way out of the program
// (terminal_signals) and the window size followed.
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/terminal/cell_painter.h"
#include "console/terminal/terminal.h"
#include "console/terminal/terminal_input.h"
#include "console/terminal/terminal_signals.h"
#include "console/terminal/curses.h"

namespace console {
namespace {

void AppendCap(std::string& out, const char* name) {
  if (const char* s = TerminalCap(name)) out += s;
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
    // Wide characters need a UTF-8 character type; only LC_CTYPE, numbers stay "C".
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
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
    painter_.Start(colour_, sixteen);
    input_.Start();
    shadow_.fill(kUnknown);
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
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        const int i = r * kCols + c;
        const CellWord w = s.cells[i];
        if (shadow_[i] == w) continue;
        shadow_[i] = w;
        painter_.Draw(r, c, w);
      }
    if (s.cursorVisible && s.row >= 1 && s.row <= kRows && s.col >= 1 && s.col <= kCols) {
      move(s.row - 1, s.col - 1);
      curs_set(1);
    } else {
      curs_set(0);
    }
    refresh();
  }

  std::optional<KeyEvent> PollKey(int timeoutMs) override {
    if (!active_) return std::nullopt;
    return input_.Poll(timeoutMs);
  }

  void Bell() override {
    const char* sound = std::getenv("VLTR_SOUND");
    if (active_ && !(sound && std::strcmp(sound, "off") == 0)) beep();
  }

  bool HasColour() const override { return colour_; }
  void UseMonochrome() override {
    colour_ = false;
    painter_.Start(false, false);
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
    curs_set(1);
    endwin();
    std::fflush(stdout);
  }

 private:
  static constexpr uint32_t kUnknown = 0x10000;  // never equal to a cell word
  // What ends full-screen mode, for the signal handlers; refreshed on every size change.
  void UpdateEmergencyBytes() {
    std::string out;
    if (const char* cup = TerminalCap("cup")) out += tiparm(cup, LINES - 1, 0);
    AppendCap(out, "sgr0");
    AppendCap(out, "cnorm");
    AppendCap(out, "rmkx");
    AppendCap(out, "rmcup");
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
    UpdateEmergencyBytes();
  }

  void OnResize() {
    CheckSize();
    // Everything is drawn again: the terminal may have lost or shifted any part of it.
    shadow_.fill(kUnknown);
    erase();
    clearok(curscr, TRUE);
    if (tooSmall_) {
      WaitWhileTooSmall();
      return;
    }
    if (haveLast_) Show(last_);
  }

  // Shows the request to enlarge and waits for a resize that makes room; keys are dropped.
  void WaitWhileTooSmall() {
    while (tooSmall_) {
      char msg[96];
      std::snprintf(msg, sizeof msg, "Please enlarge the terminal to at least %d x %d (now %dx%d)",
                    kCols, kRows, COLS, LINES);
      erase();
      attrset(A_NORMAL);
      mvaddnstr(0, 0, msg, COLS);
      curs_set(0);
      refresh();
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {ResizePipe(), POLLIN, 0}};
      for (;;) {
        int rc = poll(fds, 2, -1);
        if (rc < 0) continue;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) input_.Read(true);
        if (fds[1].revents & POLLIN) break;
      }
      DrainResizePipe();
      CheckSize();
    }
    shadow_.fill(kUnknown);
    erase();
    clearok(curscr, TRUE);
    if (haveLast_) Show(last_);
  }

  SCREEN* screen_ = nullptr;
  bool active_ = false;
  bool colour_ = false;
  bool tooSmall_ = false;
  CellPainter painter_;
  TerminalInput input_{[this] { OnResize(); }, [this] { Restore(); }};
  std::array<uint32_t, kCells> shadow_{};
  ScreenBuffer last_;
  bool haveLast_ = false;
};

}  // namespace

std::unique_ptr<Terminal> MakeNcursesTerminal() { return std::make_unique<NcursesTerminal>(); }

}  // namespace console
