#pragma once
// One program run whole in a pseudo-terminal of 80 x 25, as a rider runs it: the keys are
// typed one at a time, each once the program waits (no output and no CPU used for longer
// than a lone Esc takes to count as one), the output is read and dropped, and the CPU the
// program used is measured. After the last key the program is to end by itself.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/run_process.h"

namespace benchbook {

struct PtyProcess {
  std::filesystem::path dir;
  std::vector<std::string> argv;
  std::vector<std::string> keys;  // each as the terminal sends it ("\r", "\x1b", "REPORT.TXT")
  std::vector<std::pair<std::string, std::string>> env;  // besides TERM and VLTR_SOUND=off
  // The program waits for a key after the last one: it is ended there, as a key script
  // used up ends it (status 3).
  bool endsWaiting = false;
};

struct PtyOutcome {
  int status = -1;     // the exit status (-1 when it did not exit by itself)
  double cpuMs = 0;    // user and system time of the program
  long outputBytes = 0;
};

namespace pty_detail {

inline long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  // After the command: state, then fields 4..; utime and stime are fields 14 and 15.
  size_t at = close + 2;
  for (int field = 3; field < 14 && at != std::string::npos; ++field) at = stat.find(' ', at) + 1;
  long utime = 0, stime = 0;
  std::sscanf(stat.c_str() + at, "%ld %ld", &utime, &stime);
  return utime + stime;
}

// Reads what the program writes until it has been quiet, and used no CPU, for quietMs.
inline void UntilWaiting(int master, pid_t pid, long& bytes, int quietMs = 80, int limitMs = 120000) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
  long ticks = CpuTicks(pid);
  while (Clock::now() < end) {
    pollfd p{master, POLLIN, 0};
    const int rc = ::poll(&p, 1, quietMs);
    if (rc > 0) {
      char buf[65536];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) return;  // the program is gone
      bytes += n;
      continue;
    }
    const long now = CpuTicks(pid);
    if (now < 0 || now == ticks) return;
    ticks = now;
  }
}

}  // namespace pty_detail

inline PtyOutcome RunInPty(const PtyProcess& p) {
  PtyOutcome out;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return out;
  if (pid == 0) {
    if (chdir(p.dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("VLTR_SOUND", "off", 1);
    unsetenv("VLTR_KEYS");
    unsetenv("LINES");
    unsetenv("COLUMNS");
    ExecWith(p.argv, p.env);
  }
  for (const std::string& k : p.keys) {
    pty_detail::UntilWaiting(master, pid, out.outputBytes);
    if (::write(master, k.data(), k.size()) < 0) break;
  }
  // Until the program is gone (reading fails), or has waited for ten seconds.
  pty_detail::UntilWaiting(master, pid, out.outputBytes, p.endsWaiting ? 80 : 10000);
  int status = 0;
  rusage usage{};
  bool finished = false;
  for (int ms = 0; ms < (p.endsWaiting ? 0 : 2000) && !finished; ++ms) {
    finished = ::wait4(pid, &status, WNOHANG, &usage) == pid;
    if (!finished) ::usleep(1000);
  }
  if (!finished) {
    ::kill(pid, SIGTERM);  // still waiting for a key: not a finished run
    ::wait4(pid, &status, 0, &usage);
  }
  out.status = finished && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!finished && p.endsWaiting) out.status = 3;
  out.cpuMs = CpuMs(usage);
  ::close(master);
  return out;
}

}  // namespace benchbook
