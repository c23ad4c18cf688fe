/*
 * Starts a child on the slave side of a pseudo-terminal and feeds what it writes to the master
 * side into a libvterm screen. There is no reader thread: output moves only while a call such as
 * Send or one of the waits runs Pump, so the screen queries show the state as of the last pump.
 * Pump appends the same bytes to the raw output log and to the emulator. Reap records the exit
 * status once, and the waits use it to tell a finished program from a slow one.
 */
#include "tests/e2e/harness/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "console/cp437.h"

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The program's Esc delay, fixed so that the harness knows how long a lone Esc takes.
constexpr int kEscDelayMs = 50;

// PC colour numbers of the eight ANSI colours (black, red, green, yellow, blue, ...).
constexpr int kPcFromAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Returns -1 for the terminal's default colour and -2 for a direct colour. Bit 3 of an index is
// brightness and is carried over unchanged: index 9 gives kPcFromAnsi[1] + 8 = 12. Indexes from 16
// up pass through untranslated.
int PcColour(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (!VTERM_COLOR_IS_INDEXED(&c)) return -2;  // a direct colour: not one the suite sends
  int idx = c.indexed.idx;
  return idx < 16 ? kPcFromAnsi[idx & 7] + (idx & 8) : idx;
}



// Quiet time after which a screen update counts as complete.
constexpr int kSettleMs = 15;

int Remaining(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return std::max<int>(0, static_cast<int>(left.count()));
}

}  // namespace

struct Callbacks {
  static int SetTermProp(VTermProp prop, VTermValue* val, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE)
      static_cast<PtySession::Observed*>(user)->cursorVisible = val->boolean;
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<PtySession::Observed*>(user)->bells;
    return 1;
  }
  static constexpr VTermScreenCallbacks kScreen = {
      nullptr, nullptr, nullptr, SetTermProp, Bell, nullptr, nullptr, nullptr};
};

// Both negative colour codes fall back to 7 on 0. Bold colour 6 on background 1 becomes 14 on 1,
// so 0x1E. The background keeps three bits, because bit 7 of the byte is taken by blink.
int CellInfo::Attr() const {
  int f = fg < 0 ? 7 : fg, b = bg < 0 ? 0 : bg;
  if (bold && f < 8) f += 8;
  return (f & 0x0F) | ((b & 0x07) << 4) | (blink ? 0x80 : 0);
}

PtySession::PtySession(Options o) : rows_(o.rows), cols_(o.cols) {
  std::string path = o.program;
  if (path.find('/') == std::string::npos) path = std::string(VLTR_BIN_DIR) + "/" + path;

  // Everything the child needs is built before fork.
  std::vector<std::string> argvStore{path};
  argvStore.insert(argvStore.end(), o.args.begin(), o.args.end());
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view kv(*e);
    size_t eq = kv.find('=');
    if (eq != kv.npos) env[std::string(kv.substr(0, eq))] = std::string(kv.substr(eq + 1));
  }
  // An inherited LINES or COLUMNS could override the window size set below. The order matters:
  // these go first and o.env is applied last, so a test can still set any of them, or replace TERM
  // and ESCDELAY.
  for (const char* name : {"VLTR_KEYS", "VLTR_SCREEN_DUMP", "LINES", "COLUMNS", "NO_COLOR"})
    env.erase(name);
  for (const auto& name : o.unsetEnv) env.erase(name);
  env["TERM"] = o.term;
  env["ESCDELAY"] = std::to_string(kEscDelayMs);
  for (const auto& [k, v] : o.env) env[k] = v;
  std::vector<std::string> envStore;
  for (const auto& [k, v] : env) envStore.push_back(k + "=" + v);
  // These arrays point into the strings of argvStore and envStore, so neither store may change
  // from here until execve.
  std::vector<char*> argv, envp;
  for (auto& s : argvStore) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : envStore) envp.push_back(s.data());
  envp.push_back(nullptr);

  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(cols_);
  if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
    ADD_FAILURE() << "openpty: " << std::strerror(errno);
    return;
  }
  // Programs started later must not inherit these descriptors. The child's own copies on 0, 1 and
  // 2 survive execve, since dup2 does not copy the flag.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Read before fork, so the program cannot have altered the modes yet.
  tcgetattr(slave_, &initialModes_);

  pid_ = fork();
  if (pid_ == 0) {
    // A new session is required before the terminal can become the controlling one. It also makes
    // pid_ the process group id, which the destructor relies on.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, 0);
    dup2(slave_, 1);
    dup2(slave_, 2);
    // A blocked mask and ignored signals survive execve, so the test runner's settings would
    // otherwise reach the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGWINCH}) signal(sig, SIG_DFL);
    if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) {
      std::fprintf(stderr, "cannot enter %s\n", o.cwd.c_str());
      _exit(127);
    }
    execve(path.c_str(), argv.data(), envp.data());
    std::fprintf(stderr, "cannot run %s: %s\n", path.c_str(), std::strerror(errno));
    // _exit skips the exit handlers and stdio buffers copied from the test process.
    _exit(127);
  }
  if (pid_ < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);

  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(
      vt_, [](const char* s, size_t len, void* user) {
        // Answers to the program's queries go back as if the terminal sent them.
        ssize_t ignored = write(*static_cast<int*>(user), s, len);
        (void)ignored;
      },
      &master_);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the addresses of observed_ and master_, so the session must stay where it is in
  // memory; the deleted copy operations ensure that.
  vterm_screen_set_callbacks(screen_, &Callbacks::kScreen, &observed_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
  if (pid_ > 0) {
    Reap(false);
    // Once a status is recorded the pid has been given back to the system and must not be
    // signalled. The second kill covers a child that has not reached setsid yet and so has no
    // group of its own.
    if (!status_) {
      kill(-pid_, SIGKILL);
      kill(pid_, SIGKILL);
      Reap(true);
    }
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  if (vt_) vterm_free(vt_);
}

void PtySession::Send(std::string_view bytes) {
  if (master_ < 0) return;
  if (lastWasLoneEsc_) {
    // Wait until the program has read the Esc, then past its Esc delay.
    auto deadline = Clock::now() + std::chrono::milliseconds(kDefaultTimeoutMs);
    int pending = 0;
    // Pumping while waiting keeps the program from blocking on a full output buffer before it gets
    // to read the Esc.
    while (ioctl(slave_, FIONREAD, &pending) == 0 && pending > 0 && Clock::now() < deadline)
      Pump(5);
    auto until = Clock::now() + std::chrono::milliseconds(3 * kEscDelayMs);
    while (Clock::now() < until) Pump(Remaining(until));
  }
  // Only a send of exactly one Esc byte counts; a cursor key or Alt sequence starts with Esc but
  // needs no pause.
  lastWasLoneEsc_ = bytes == "\x1b";
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) { Pump(5); continue; }
      ADD_FAILURE() << "write to the terminal: " << std::strerror(errno);
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Does at most one read, so callers loop on Pump(0) to drain. False covers a timeout, an error and
// end of file alike.
bool PtySession::Pump(int timeoutMs) {
  if (master_ < 0) return false;
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) return false;
  char buf[65536];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) return false;
  output_.append(buf, static_cast<size_t>(n));
  vterm_input_write(vt_, buf, static_cast<size_t>(n));
  return true;
}

void PtySession::Reap(bool block) {
  if (status_ || pid_ <= 0) return;
  int st = 0;
  pid_t r;
  do r = waitpid(pid_, &st, block ? 0 : WNOHANG);
  while (r < 0 && errno == EINTR);
  // With WNOHANG a running child gives 0, which leaves status_ empty. A child ended by SIGKILL (9)
  // is recorded as 137.
  if (r != pid_) return;
  status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

bool PtySession::Running() {
  Reap(false);
  return pid_ > 0 && !status_;
}

::testing::AssertionResult PtySession::WaitUntil(const std::function<bool()>& condition,
                                                 int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    while (Pump(0)) {
    }
    if (condition()) {
      // A screen update can arrive in several writes: let the rest of it in, so that what
      // the test reads next belongs to the same picture.
      while (Pump(kSettleMs)) {
        while (Pump(0)) {
        }
      }
      // Checked again because the rest of the update may have undone the match; if so, the wait
      // goes on.
      if (condition()) return ::testing::AssertionSuccess();
    }
    if (!Running()) {
      // Output written just before the exit can still be queued in the terminal, so it is read
      // before the last check.
      while (Pump(20)) {
      }
      if (condition()) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure()
             << "the program ended (status " << *status_ << "); the screen:\n" << ScreenText();
    }
    if (Clock::now() >= deadline)
      return ::testing::AssertionFailure() << "timed out; the screen:\n" << ScreenText();
    // The short cap lets conditions that do not depend on output, such as a file's contents, be
    // polled, and an exit be noticed.
    Pump(std::min(50, Remaining(deadline)));
  }
}

::testing::AssertionResult PtySession::WaitForText(std::string_view text, int timeoutMs) {
  // Trailing blanks are cut from each line here, so text ending in spaces cannot match at the end
  // of a row.
  auto r = WaitUntil([&] { return ScreenText().find(text) != std::string::npos; }, timeoutMs);
  if (!r) r << "\nwaiting for \"" << text << "\"";
  return r;
}

::testing::AssertionResult PtySession::WaitForTextGone(std::string_view text, int timeoutMs) {
  auto r = WaitUntil([&] { return ScreenText().find(text) == std::string::npos; }, timeoutMs);
  if (!r) r << "\nwaiting for \"" << text << "\" to go";
  return r;
}

::testing::AssertionResult PtySession::WaitForRow(int row, std::string_view text, int timeoutMs) {
  auto r = WaitUntil([&] { return Row(row).find(text) != std::string::npos; }, timeoutMs);
  if (!r) r << "\nwaiting for \"" << text << "\" on row " << row;
  return r;
}

::testing::AssertionResult PtySession::WaitStable(int quietMs, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < deadline) {
    // A program that has ended is quiet too, so this succeeds for it.
    if (!Pump(quietMs)) return ::testing::AssertionSuccess();
    while (Pump(0)) {
    }
  }
  return ::testing::AssertionFailure() << "the program kept writing; the screen:\n" << ScreenText();
}

CellInfo PtySession::Cell(int row, int col) const {
  CellInfo info;
  VTermScreenCell c{};
  // A position off the screen yields the default CellInfo, whose text is empty rather than a
  // blank.
  if (!vt_ || !vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c)) return info;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) console::AppendUtf8(info.text, c.chars[i]);
  if (info.text.empty()) info.text.push_back(' ');
  info.fg = PcColour(c.fg, true);
  info.bg = PcColour(c.bg, false);
  info.bold = c.attrs.bold;
  info.underline = c.attrs.underline != 0;
  info.blink = c.attrs.blink;
  info.reverse = c.attrs.reverse;
  return info;
}

// The result is UTF-8, so a byte offset found in it equals a column only while the characters
// before it are ASCII.
std::string PtySession::Row(int row) const {
  std::string s;
  for (int c = 1; c <= cols_; ++c) s += Cell(row, c).text;
  return s;
}

std::string PtySession::ScreenText() const {
  std::string all;
  for (int r = 1; r <= rows_; ++r) {
    std::string line = Row(r);
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    all += line;
    if (r < rows_) all += '\n';
  }
  return all;
}

int PtySession::CursorRow() const {
  VTermPos p{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
  return p.row + 1;
}

int PtySession::CursorCol() const {
  VTermPos p{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
  return p.col + 1;
}

void PtySession::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  // The emulator changes size before the program is told, so the redraw is interpreted at the new
  // size.
  vterm_set_size(vt_, rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &ws);  // the kernel signals the program's process group
}

void PtySession::Signal(int sig) {
  // The guard matters: kill with pid -1 would signal every process the user may signal.
  if (pid_ > 0) kill(pid_, sig);
}

std::optional<int> PtySession::WaitExit(int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    Reap(false);
    if (status_) {
      // Drains what is left, so that Output and the screen include the program's last words.
      while (Pump(0)) {
      }
      return status_;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    Pump(std::min(20, Remaining(deadline)));
  }
}

termios PtySession::Modes() const {
  termios t{};
  // The slave side stays open here, so the modes can be read even after the program has ended.
  tcgetattr(slave_, &t);
  return t;
}

}  // namespace e2e
