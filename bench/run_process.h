#pragma once
// One program run whole in a folder, for the benchmarks that time a process beside its
// baseline: its standard input and output as given, the suite's environment set, its exit
// status and its peak memory.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace benchbook {

struct Process {
  std::filesystem::path dir;
  std::vector<std::string> argv;
  std::string input;   // a file for standard input; empty: inherited
  std::string output;  // a file for standard output; empty: /dev/null
  std::string errors;  // a file for standard error; empty: inherited
  std::vector<std::pair<std::string, std::string>> env;  // besides VLTR_SOUND=off
};

// In a child process: the environment set, then the program in place of the child.
[[noreturn]] inline void ExecWith(const std::vector<std::string>& argv,
                                  const std::vector<std::pair<std::string, std::string>>& env) {
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// The user and system time of a finished process, in milliseconds.
inline double CpuMs(const rusage& usage) {
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Sets a benchmark's counters of runs by turns: the mean CPU time of each over the
// iterations, and the terminal's against the headless run and against sqlite3.
template <class State>
void SetCpuCounters(State& state, double terminalMs, double headlessMs, double sqliteMs) {
  const double n = static_cast<double>(state.iterations());
  state.counters["terminal_cpu_ms"] = terminalMs / n;
  state.counters["headless_cpu_ms"] = headlessMs / n;
  state.counters["sqlite3_cpu_ms"] = sqliteMs / n;
  state.counters["x_headless"] = headlessMs > 0 ? terminalMs / headlessMs : 0;
  state.counters["x_sqlite3"] = sqliteMs > 0 ? terminalMs / sqliteMs : 0;
}

// The exit status (-1 when it did not exit), and in peakKb its peak resident memory (in
// cpuMs, when given, the user and system time it used).
inline int RunProcess(const Process& p, long& peakKb, double* cpuMs = nullptr) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(p.dir.c_str()) != 0) _exit(126);
    if (!p.input.empty() && !std::freopen(p.input.c_str(), "r", stdin)) _exit(126);
    if (!std::freopen(p.output.empty() ? "/dev/null" : p.output.c_str(), "w", stdout)) _exit(126);
    if (!p.errors.empty() && !std::freopen(p.errors.c_str(), "w", stderr)) _exit(126);
    setenv("VLTR_SOUND", "off", 1);
    ExecWith(p.argv, p.env);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  peakKb = usage.ru_maxrss;
  if (cpuMs) *cpuMs = CpuMs(usage);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace benchbook
