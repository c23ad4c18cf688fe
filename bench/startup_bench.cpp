// The start of a program and nothing else (--version): the dynamic loader, the libraries'
// start and the exit. vltrlog starts again after every report, summary and chart, so its
// start is set beside vlrpt's, in the same run: CPU time and page faults of each.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/run_process.h"

namespace {

struct Cost {
  double cpuMs = 0;
  long faults = 0;
};

Cost RunOnce(const std::string& program) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
    execl(program.c_str(), program.c_str(), "--version", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage u{};
  wait4(pid, &status, 0, &u);
  Cost c;
  c.cpuMs = benchbook::CpuMs(u);
  c.faults = u.ru_minflt + u.ru_majflt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) c.faults = -1;
  return c;
}

// vltrlog and vlrpt started by turns, so that the machine's changes weigh on both alike.
void BM_VltrlogStartBesideVlrpt(benchmark::State& state) {
  const std::string bin = VLTR_BIN_DIR;
  Cost hub, report;
  bool ok = true;
  for (auto _ : state) {
    const Cost a = RunOnce(bin + "/vltrlog"), b = RunOnce(bin + "/vlrpt");
    ok = ok && a.faults >= 0 && b.faults >= 0;
    hub.cpuMs += a.cpuMs, hub.faults += a.faults;
    report.cpuMs += b.cpuMs, report.faults += b.faults;
  }
  if (!ok) state.SkipWithError("--version failed");
  const double n = static_cast<double>(state.iterations());
  state.counters["vltrlog_cpu_ms"] = hub.cpuMs / n;
  state.counters["vlrpt_cpu_ms"] = report.cpuMs / n;
  state.counters["vltrlog_faults"] = static_cast<double>(hub.faults) / n;
  state.counters["vlrpt_faults"] = static_cast<double>(report.faults) / n;
  state.counters["ratio"] = report.cpuMs > 0 ? hub.cpuMs / report.cpuMs : 0;
}
BENCHMARK(BM_VltrlogStartBesideVlrpt)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
