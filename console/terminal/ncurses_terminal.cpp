// The real-terminal backend: the 80 x 25 buffer drawn with ncursesw, keys read from stdin
// and decoded by KeyDecoder, the terminal given back on every way out of the program.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <string>

#include "console/cp437.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal.h"

// After our headers, and without its function-like macros (move, erase, ...).
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace console {
namespace {

// ---- Restoring the terminal from a signal handler or std::terminate -------------------
// endwin() is not safe in a signal handler, so the bytes that leave the full-screen mode
// and the original terminal modes are prepared beforehand and written with write(2).

struct EmergencyState {
  volatile sig_atomic_t armed = 0;
  int fd = -1;
  termios modes{};
  char bytes[256]{};
  size_t length = 0;
};
EmergencyState g_emergency;

int g_winchPipe[2] = {-1, -1};
constexpr std::array kEndSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array kFaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous[65];
std::terminate_handler g_previousTerminate = nullptr;

void EmergencyRestore() {
  if (!g_emergency.armed) return;
  g_emergency.armed = 0;
  ssize_t ignored = write(g_emergency.fd, g_emergency.bytes, g_emergency.length);
  (void)ignored;
  tcsetattr(g_emergency.fd, TCSANOW, &g_emergency.modes);
}

void OnEndSignal(int sig) {
  int saved = errno;
  EmergencyRestore();
  sigaction(sig, &g_previous[sig], nullptr);
  raise(sig);  // delivered with the previous action once this handler returns
  errno = saved;
}

// A fault the kernel raised happens again when the handler returns, then under the previous
// action (a sanitizer's report, or the core dump); any other is raised again.
void OnFaultSignal(int sig, siginfo_t* info, void*) {
  int saved = errno;
  EmergencyRestore();
  sigaction(sig, &g_previous[sig], nullptr);
  if (info == nullptr || info->si_code <= 0 || sig == SIGABRT) raise(sig);
  errno = saved;
}

void OnWinch(int) {
  int saved = errno;
  char c = 'w';
  ssize_t ignored = write(g_winchPipe[1], &c, 1);
  (void)ignored;
  errno = saved;
}

[[noreturn]] void OnTerminate() {
  EmergencyRestore();
  if (g_previousTerminate) g_previousTerminate();
  std::abort();
}

void InstallHandlers() {
  static bool done = false;
  if (done) return;
  done = true;
  if (pipe2(g_winchPipe, O_NONBLOCK | O_CLOEXEC) != 0) g_winchPipe[0] = g_winchPipe[1] = -1;
  // Installed before ncurses starts, so it keeps its hands off these signals.
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnWinch;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, nullptr);
  for (int sig : kEndSignals) {
    sigaction(sig, nullptr, &g_previous[sig]);
    if (g_previous[sig].sa_handler == SIG_IGN) continue;  // e.g. started under nohup
    sa.sa_handler = OnEndSignal;
    sa.sa_flags = 0;
    sigaction(sig, &sa, nullptr);
  }
  struct sigaction fault {};
  sigemptyset(&fault.sa_mask);
  fault.sa_sigaction = OnFaultSignal;
  fault.sa_flags = SA_SIGINFO | SA_NODEFER;
  for (int sig : kFaultSignals) sigaction(sig, &fault, &g_previous[sig]);
  g_previousTerminate = std::set_terminate(OnTerminate);
}

void AppendCap(std::string& out, const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s && s != reinterpret_cast<char*>(-1)) out += s;
}

// Curses colour numbers of the eight PC colours (black, blue, green, cyan, red, ...).
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,
                                                COLOR_CYAN,  COLOR_RED,     COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

using Clock = std::chrono::steady_clock;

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
    tcgetattr(STDIN_FILENO, &g_emergency.modes);
    g_emergency.fd = STDOUT_FILENO;
    InstallHandlers();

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
    if (colour_) {
      start_color();
      sixteen_ = COLORS >= 16;
    }
    if (const char* d = Env("ESCDELAY")) {
      int ms = std::atoi(d);
      if (ms > 0 && ms <= 2000) escDelayMs_ = ms;
    }
    SetUpDecoder();
    shadow_.fill(kUnknown);
    attrCache_.fill(kNoAttr);
    UpdateEmergencyBytes();
    g_emergency.armed = 1;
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
        DrawCell(r, c, w);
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
    const auto start = Clock::now();
    for (;;) {
      KeyEvent k = decoder_.Next();
      if (!k.Empty()) return k;
      int wait = -1;
      if (timeoutMs >= 0) {
        auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        wait = std::max<int>(0, timeoutMs - static_cast<int>(spent.count()));
      }
      if (decoder_.Waiting()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(escDeadline_ -
                                                                          Clock::now());
        int esc = std::max<int>(0, static_cast<int>(left.count()) + 1);
        wait = wait < 0 ? esc : std::min(wait, esc);
      }
      int ready = WaitForInput(wait);
      if (ready < 0) continue;  // interrupted or resized
      if (ready > 0) {
        ReadInput(false);
        continue;
      }
      if (decoder_.Waiting() && Clock::now() >= escDeadline_) {
        decoder_.Expire();
        continue;
      }
      if (timeoutMs >= 0 && Clock::now() - start >= std::chrono::milliseconds(timeoutMs)) {
        return std::nullopt;
      }
    }
  }

  void Bell() override {
    const char* sound = std::getenv("VLTR_SOUND");
    if (active_ && !(sound && std::strcmp(sound, "off") == 0)) beep();
  }

  bool HasColour() const override { return colour_; }
  void UseMonochrome() override {
    colour_ = false;
    attrCache_.fill(kNoAttr);
  }

  bool PictureStaysAfterExit() const override {
    std::string leave;
    AppendCap(leave, "rmcup");
    return leave.empty();
  }

  void Restore() override {
    if (!active_) return;
    active_ = false;
    g_emergency.armed = 0;
    curs_set(1);
    endwin();
    std::fflush(stdout);
  }

 private:
  static constexpr uint32_t kUnknown = 0x10000;  // never equal to a cell word
  static constexpr int kNoAttr = -1;

  struct Look {
    attr_t attrs = 0;
    short pair = 0;
  };

  void SetUpDecoder() {
    char* kf13 = tigetstr(const_cast<char*>("kf13"));
    bool valid13 = kf13 && kf13 != reinterpret_cast<char*>(-1);
    ShiftFunctionStyle style = KeyDecoder::StyleForF13(valid13 ? kf13 : "");
    decoder_ = KeyDecoder(style);
    auto add = [&](const char* cap, int scanCode) {
      char* s = tigetstr(const_cast<char*>(cap));
      if (s && s != reinterpret_cast<char*>(-1)) decoder_.AddSequence(s, KeyEvent::Extended(scanCode));
    };
    for (int n = 1; n <= 10; ++n) {
      add(("kf" + std::to_string(n)).c_str(), scan::kF1 + n - 1);
      int shifted = style == ShiftFunctionStyle::kPlusTen ? n + 10 : n + 12;
      add(("kf" + std::to_string(shifted)).c_str(), scan::kShiftF1 + n - 1);
    }
    add("kcuu1", scan::kUp);
    add("kcud1", scan::kDown);
    add("kcub1", scan::kLeft);
    add("kcuf1", scan::kRight);
    add("khome", scan::kHome);
    add("kend", scan::kEnd);
    add("kich1", scan::kIns);
    add("kdch1", scan::kDel);
    add("kpp", scan::kPgUp);
    add("knp", scan::kPgDn);
    add("kcbt", scan::kShiftTab);
    add("kHOM5", scan::kCtrlHome);
    add("kEND5", scan::kCtrlEnd);
    add("kLFT5", scan::kCtrlLeft);
    add("kRIT5", scan::kCtrlRight);
  }

  // What ends full-screen mode, for the signal handlers; refreshed on every size change.
  void UpdateEmergencyBytes() {
    std::string out;
    char* cup = tigetstr(const_cast<char*>("cup"));
    if (cup && cup != reinterpret_cast<char*>(-1)) out += tiparm(cup, LINES - 1, 0);
    AppendCap(out, "sgr0");
    AppendCap(out, "cnorm");
    AppendCap(out, "rmkx");
    AppendCap(out, "rmcup");
    out += "\r\n";
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    g_emergency.length = std::min(out.size(), sizeof g_emergency.bytes);
    std::memcpy(g_emergency.bytes, out.data(), g_emergency.length);
    sigprocmask(SIG_SETMASK, &old, nullptr);
  }

  Look LookOf(uint8_t attr) {
    if (attrCache_[attr] != kNoAttr) return looks_[attr];
    const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    Look l;
    if (attr & 0x80) l.attrs |= A_BLINK;
    if (!colour_) {
      if (bg != 0) l.attrs |= A_REVERSE;
      if (fg & 8) l.attrs |= A_BOLD;
      if (fg == 1 && bg == 0) l.attrs |= A_UNDERLINE;
    } else {
      short f = kCursesColour[fg & 7];
      if (fg & 8) {
        if (sixteen_) f = static_cast<short>(f + 8);
        else l.attrs |= A_BOLD;
      }
      l.pair = PairFor(f, kCursesColour[bg]);
    }
    looks_[attr] = l;
    attrCache_[attr] = 1;
    return l;
  }

  short PairFor(short fg, short bg) {
    const int key = fg * 16 + bg;
    if (auto it = pairs_.find(key); it != pairs_.end()) return it->second;
    // Where the pairs cannot hold every combination (the Linux console has 63), the
    // terminal's own white on black, pair 0, stands for white on black.
    if (COLOR_PAIRS <= 64 && fg == COLOR_WHITE && bg == COLOR_BLACK) return pairs_[key] = 0;
    short pair = 0;
    if (nextPair_ < COLOR_PAIRS && init_pair(static_cast<short>(nextPair_), fg, bg) == OK)
      pair = static_cast<short>(nextPair_++);
    pairs_[key] = pair;
    return pair;
  }

  void DrawCell(int r, int c, CellWord w) {
    const Look l = LookOf(CellAttr(w));
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(CellChar(w))), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, l.attrs, l.pair, nullptr);
    mvadd_wch(r, c, &cc);  // the bottom-right cell reports ERR yet is drawn
  }

  // poll() on the keyboard and the resize pipe: > 0 keys waiting, 0 timed out, < 0 to retry.
  int WaitForInput(int timeoutMs) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_winchPipe[0], POLLIN, 0}};
    int rc = poll(fds, g_winchPipe[0] >= 0 ? 2 : 1, timeoutMs);
    if (rc < 0) return -1;
    if (rc > 0 && (fds[1].revents & POLLIN)) {
      char buf[64];
      while (read(g_winchPipe[0], buf, sizeof buf) > 0) {
      }
      OnResize();
      return -1;
    }
    if (rc > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return 1;
    return 0;
  }

  // Reads what the keyboard sent; the terminal gone ends the program as a hang-up would.
  void ReadInput(bool discard) {
    char buf[256];
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      Restore();
      std::exit(128 + SIGHUP);
    }
    if (discard) return;
    decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)));
    escDeadline_ = Clock::now() + std::chrono::milliseconds(escDelayMs_);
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
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_winchPipe[0], POLLIN, 0}};
      for (;;) {
        int rc = poll(fds, 2, -1);
        if (rc < 0) continue;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ReadInput(true);
        if (fds[1].revents & POLLIN) break;
      }
      char buf[64];
      while (read(g_winchPipe[0], buf, sizeof buf) > 0) {
      }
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
  bool sixteen_ = false;
  bool tooSmall_ = false;
  int escDelayMs_ = 50;
  KeyDecoder decoder_;
  Clock::time_point escDeadline_{};
  std::array<uint32_t, kCells> shadow_{};
  ScreenBuffer last_;
  bool haveLast_ = false;
  std::array<int, 256> attrCache_{};
  std::array<Look, 256> looks_{};
  std::map<int, short> pairs_;
  int nextPair_ = 1;
};

}  // namespace

std::unique_ptr<Terminal> MakeNcursesTerminal() { return std::make_unique<NcursesTerminal>(); }

}  // namespace console
