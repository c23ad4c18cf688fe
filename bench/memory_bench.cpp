// Peak memory of every program on a full logbook (32,767 rides), each run headless as a
// rider would use it, beside sqlite3 holding and summing the same rides in the same run.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ride_logbook.h"
#include "bench/run_process.h"
#include "bench/sqlite_rows.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRides = 32767;

// Makes the logbook (RIDE.DAT and the same rows in rides.db) in a child process, so that this
// process stays small: a child's peak memory starts from its parent's at the fork.
struct Book {
  fs::path dir;
  Book() {
    char tmpl[] = "/tmp/vltr-memory-XXXXXX";
    dir = mkdtemp(tmpl);
    const pid_t pid = fork();
    if (pid == 0) _exit(Fill(dir));
    int status = 0;
    waitpid(pid, &status, 0);
  }
  ~Book() { fs::remove_all(dir); }

  static int Fill(const fs::path& into) {
    const fs::path made = benchbook::MakeRideLogbook(kRides);
    for (const auto& e : fs::directory_iterator(made)) fs::rename(e.path(), into / e.path().filename());
    fs::remove(made);
    sqlite3* db = benchbook::RidesTable(
        (into / "rides.db").string(),
        "CREATE TABLE rides(id INTEGER PRIMARY KEY, date INTEGER, bike INTEGER, type INTEGER, "
        "route INTEGER, miles REAL);",
        "INSERT INTO rides VALUES(?,?,?,?,?,?);", kRides, [](sqlite3_stmt* st, int r) {
          const benchbook::Row row = benchbook::RowOf(r, kRides);
          sqlite3_bind_int(st, 1, r);
          sqlite3_bind_int(st, 2, row.date);
          sqlite3_bind_int(st, 3, row.bike);
          sqlite3_bind_int(st, 4, row.type);
          sqlite3_bind_int(st, 5, row.route);
          sqlite3_bind_double(st, 6, row.miles);
        });
    sqlite3_close(db);
    return 0;
  }
};

Book& TheBook() {
  static Book book;
  return book;
}

// One run of a program in the logbook with a key script; its peak resident memory in kB
// (the highest of the programs it hands over to by exec), as time(1) measures it: a child
// of this process would start its count from this process's own size.
long PeakOf(const std::vector<std::string>& argv, const std::string& keys) {
  const fs::path dir = TheBook().dir;
  const std::string peakFile = (dir / "peak.txt").string();
  std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
  timed.insert(timed.end(), argv.begin(), argv.end());
  long ignored = 0;
  benchbook::RunProcess({dir, timed, "", "", "/dev/null",
                         {{"VLTR_IMAGE", "none"}, {"VLTR_KEYS", keys}, {"VLTR_TODAY", "06-15-1990"}}},
                        ignored);
  // The last line holds the figure (a line before it tells a status other than 0: the
  // headless programs end with 3 when their keys are used up).
  std::ifstream in(peakFile);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return std::atol(last.c_str());
}

std::string Bin(const char* program) { return std::string(VLTR_BIN_DIR) + "/" + program; }

void Peak(benchmark::State& state, std::vector<std::string> argv, std::string keys) {
  long peak = 0;
  for (auto _ : state) peak = PeakOf(argv, keys);
  state.counters["peak_kB"] = static_cast<double>(peak);
}

const std::string kYear = "\"1\" Enter \"12\" Enter \"1990\" Enter";

BENCHMARK_CAPTURE(Peak, vltrlog_ride_file, {Bin("vltrlog")}, "Enter F3 F3")->Iterations(1);
BENCHMARK_CAPTURE(Peak, vltrlog_export, {Bin("vltrlog"), "--export", "RIDE", "--output", "o.csv"}, "")
    ->Iterations(1);
BENCHMARK_CAPTURE(Peak, vlrpt_quick_list, {Bin("vlrpt"), "RIDEQUIK"}, "Enter \"q.txt\" Enter")
    ->Iterations(1);
BENCHMARK_CAPTURE(Peak, vlrpt_by_mileage, {Bin("vlrpt"), "RIDEMILE"}, "Enter \"m.txt\" Enter")
    ->Iterations(1);
BENCHMARK_CAPTURE(Peak, recapgen_annual, {Bin("recapgen")}, "\"13\" Enter \"1990\" Enter Enter Space Esc")
    ->Iterations(1);
BENCHMARK_CAPTURE(Peak, vllogg_and_vlgrph_miles_ridden, {Bin("vllogg"), "2"}, kYear + " Enter")
    ->Iterations(1);
BENCHMARK_CAPTURE(Peak, vltrgc, {Bin("vltrgc")}, "")->Iterations(1);
BENCHMARK_CAPTURE(Peak, vltrtp, {Bin("vltrtp")}, "")->Iterations(1);
// The baseline: sqlite3 holding the same rides and summing them by month.
BENCHMARK_CAPTURE(Peak, sqlite3_monthly_sum,
                  {"sqlite3", "rides.db",
                   "SELECT date / 30, SUM(miles) FROM rides GROUP BY date / 30;"},
                  "")
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
