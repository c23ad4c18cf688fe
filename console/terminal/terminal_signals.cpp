#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace console {
namespace {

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
bool g_faultHandled[65];  // set once the fault handler is in place for the signal
std::atomic<FaultMender> g_mender{nullptr};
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
  if (sig == SIGBUS && info != nullptr && info->si_code > 0) {
    const FaultMender mend = g_mender.load(std::memory_order_acquire);
    if (mend != nullptr && mend(info->si_addr)) {
      errno = saved;
      return;  // the access is made again, on the mended page
    }
  }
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

void InstallFaultHandler(int sig) {
  if (g_faultHandled[sig]) return;
  g_faultHandled[sig] = true;
  struct sigaction fault {};
  sigemptyset(&fault.sa_mask);
  fault.sa_sigaction = OnFaultSignal;
  fault.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigaction(sig, &fault, &g_previous[sig]);
}

[[noreturn]] void OnTerminate() {
  EmergencyRestore();
  if (g_previousTerminate) g_previousTerminate();
  std::abort();
}

}  // namespace

void InstallTerminalHandlers() {
  static bool done = false;
  if (done) return;
  done = true;
  if (pipe2(g_winchPipe, O_NONBLOCK | O_CLOEXEC) != 0) g_winchPipe[0] = g_winchPipe[1] = -1;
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
  for (int sig : kFaultSignals) InstallFaultHandler(sig);
  g_previousTerminate = std::set_terminate(OnTerminate);
}

void SetBusErrorMender(FaultMender mender) {
  g_mender.store(mender, std::memory_order_release);
  InstallFaultHandler(SIGBUS);
}

void SetEmergencyTerminal(int fd, const termios& modes) {
  g_emergency.fd = fd;
  g_emergency.modes = modes;
}

void SetEmergencyBytes(std::string_view bytes) {
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  g_emergency.length = std::min(bytes.size(), sizeof g_emergency.bytes);
  std::memcpy(g_emergency.bytes, bytes.data(), g_emergency.length);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void ArmEmergencyRestore(bool armed) { g_emergency.armed = armed ? 1 : 0; }

int ResizePipe() { return g_winchPipe[0]; }

void DrainResizePipe() {
  char buf[64];
  while (read(g_winchPipe[0], buf, sizeof buf) > 0) {
  }
}

}  // namespace console
