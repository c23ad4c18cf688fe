// The graph compiler on a ride file of 32,765 records (the file limit): the six newest rides
// of a route ridden only at the start of the file (the whole file walked from the end), and
// a year of Miles Ridden with every month's summary compiled first, in the library and as
// the rider meets it (vllogg and vlgrph, whole processes, headless, beside the two programs
// only started and ended). Beside them sqlite3 on
// the same rows: the same six rides, and the miles summed by month (in the library, and the
// sqlite3 program on a database file).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/pty_process.h"
#include "bench/ride_logbook.h"
#include "bench/run_process.h"
#include "bench/sqlite_rows.h"
#include "exchange/summary_lines.h"
#include "graphdata/compile.h"
#include "graphdata/graphs.h"
#include "services/calendar.h"
#include "summary/compile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRides = 32765;
constexpr int kRareRoute = 7;  // ridden only by the first ten rides

struct Row {
  int date, route;
  float miles, speed;
};

// Rides spread over 1990 to 2021, ten a week-day or so.
Row RowOf(int r) {
  const int first = services::DateToSerial("01-01-1990");
  return {first + r / 3, r <= 10 ? kRareRoute : 1 + r % 6, 10.0f + static_cast<float>(r % 50),
          12.0f + static_cast<float>(r % 9)};
}

using benchbook::Put16;
using benchbook::PutSingle;

struct Logbook {
  fs::path dir;
  Logbook() {
    char tmpl[] = "/tmp/vltr-bench-graphs-XXXXXX";
    dir = mkdtemp(tmpl);
    for (const auto& e : fs::directory_iterator(VLTR_SHARE_DIR))
      fs::copy_file(e.path(), dir / e.path().filename());
    std::ofstream rides(dir / "RIDE.DAT", std::ios::binary);
    for (int r = 1; r <= kRides; ++r) {
      const Row row = RowOf(r);
      std::string rec(280, '\0');
      rec[0] = ' ';
      Put16(rec, 2, row.date);
      Put16(rec, 18, row.route);
      PutSingle(rec, 20, row.miles);
      PutSingle(rec, 29, row.speed);
      rides << rec;
    }
    fs::current_path(dir);
  }
  ~Logbook() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Logbook& Book() {
  static Logbook book;
  return book;
}

void BM_RouteSixNewestWalkingTheWholeFile(benchmark::State& state) {
  Book();
  for (auto _ : state) {
    graphdata::ItemTable table;
    graphdata::CompileRouteRides(table, 15, kRareRoute);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_RouteSixNewestWalkingTheWholeFile)->Unit(benchmark::kMillisecond);

// No summary of the year yet.
void RemoveSummaries(int year) {
  for (int m = 1; m <= 12; ++m) fs::remove(Book().dir / exchange::SummaryFileName(m, year));
}

// A program run in the logbook; its exit status.
int RunIn(const std::vector<std::string>& argv, const std::string& keys) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    setenv("VLTR_KEYS", keys.c_str(), 1);
    setenv("VLTR_SOUND", "off", 1);
    setenv("VLTR_IMAGE", "none", 1);
    unsetenv("VLTR_SCREEN_DUMP");
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Graphs > Miles Ridden, January to December 2000, no summary of the year yet: vllogg
// compiles the twelve months, writes VLGRPH.DAT and hands over to vlgrph, which draws the
// chart (VLGRPH.PNG) and waits for a key (the script is used up there: status 3).
void BM_MilesRiddenWholeProcessNoSummariesYet(benchmark::State& state) {
  Book();
  const std::string vllogg = std::string(VLTR_BIN_DIR) + "/vllogg";
  int status = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveSummaries(2000);
    fs::remove(Book().dir / "VLGRPH.PNG");
    state.ResumeTiming();
    status = RunIn({vllogg, "2"}, "\"1\" Enter \"12\" Enter \"2000\" Enter Enter");
  }
  if (status != 3 || !fs::exists(Book().dir / "VLGRPH.PNG") || !fs::exists(Book().dir / "12-2000.SUM"))
    state.SkipWithError("vllogg and vlgrph did not draw the chart");
}
BENCHMARK(BM_MilesRiddenWholeProcessNoSummariesYet)->Unit(benchmark::kMillisecond);

// The same in a real terminal, the keys typed one by one and the chart drawn as text, by
// turns with the same run headless: the CPU time of each (the sqlite3 figure for the
// months' sums is the whole-process one below).
void BM_MilesRiddenInTerminal(benchmark::State& state) {
  Book();
  const std::string vllogg = std::string(VLTR_BIN_DIR) + "/vllogg";
  const std::vector<std::string> typed = {"1", "\r", "1", "2", "\r", "2", "0", "0", "0", "\r", "\r"};
  double terminal = 0, headless = 0;
  bool ok = true;
  long peak = 0;
  for (auto _ : state) {
    RemoveSummaries(2000);
    const benchbook::PtyOutcome t =
        benchbook::RunInPty({Book().dir, {vllogg, "2"}, typed, {{"VLTR_IMAGE", "text"}}, true});
    ok = ok && t.status == 3 && fs::exists(Book().dir / "12-2000.SUM");
    terminal += t.cpuMs;
    RemoveSummaries(2000);
    double cpu = 0;
    ok = ok && benchbook::RunProcess({Book().dir, {vllogg, "2"}, "", "", "",
                                      {{"VLTR_KEYS", "\"1\" Enter \"12\" Enter \"2000\" Enter Enter"}}},
                                     peak, &cpu) == 3;
    headless += cpu;
  }
  if (!ok) state.SkipWithError("vllogg and vlgrph did not draw the chart");
  const double n = static_cast<double>(state.iterations());
  state.counters["terminal_cpu_ms"] = terminal / n;
  state.counters["headless_cpu_ms"] = headless / n;
  state.counters["x_headless"] = headless > 0 ? terminal / headless : 0;
}
BENCHMARK(BM_MilesRiddenInTerminal)->Unit(benchmark::kMillisecond)->Iterations(5);

// What of the chart is the two program starts alone: vllogg and vlgrph started and ended
// at once (--version), the loader and the libraries' start and no work.
void BM_TwoProgramStartsOnly(benchmark::State& state) {
  const std::string bin = VLTR_BIN_DIR;
  int status = 0;
  for (auto _ : state)
    status |= RunIn({bin + "/vllogg", "--version"}, "") | RunIn({bin + "/vlgrph", "--version"}, "");
  if (status != 0) state.SkipWithError("vllogg or vlgrph --version failed");
}
BENCHMARK(BM_TwoProgramStartsOnly)->Unit(benchmark::kMillisecond);

void BM_MilesRiddenCompilingTwelveMonths(benchmark::State& state) {
  Book();
  const graphdata::GraphInfo graph = graphdata::GraphOf(2);
  for (auto _ : state) {
    RemoveSummaries(2000);
    (void)summary::WriteStandardSummaries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2000);
    graphdata::ItemTable table;
    graphdata::AddMonthItems(table);
    graphdata::CompileSummaries(table, graph, "All Rides", graphdata::kMiles, 1, 12, 2000);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_MilesRiddenCompilingTwelveMonths)->Unit(benchmark::kMillisecond);

// The benchmark's rides in an sqlite3 table at path (":memory:" for none).
sqlite3* RidesDatabase(const std::string& path) {
  return benchbook::RidesTable(
      path, "CREATE TABLE rides(id INTEGER PRIMARY KEY, date INT, route INT, miles REAL, speed REAL);",
      "INSERT INTO rides VALUES(?,?,?,?,?)", kRides, [](sqlite3_stmt* st, int r) {
        const Row row = RowOf(r);
        sqlite3_bind_int(st, 1, r);
        sqlite3_bind_int(st, 2, row.date);
        sqlite3_bind_int(st, 3, row.route);
        sqlite3_bind_double(st, 4, row.miles);
        sqlite3_bind_double(st, 5, row.speed);
      });
}

sqlite3* Db() {
  static sqlite3* db = RidesDatabase(":memory:");
  return db;
}

void RunQuery(benchmark::State& state, const char* sql) {
  sqlite3* db = Db();
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_double(st, 1);
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
  }
}

// The floor: one read of the ride file from the page cache, in blocks as the compiler reads.
void BM_OneReadOfTheRideFile(benchmark::State& state) {
  Book();
  std::vector<char> block(512 * 280);
  for (auto _ : state) {
    std::ifstream in("RIDE.DAT", std::ios::binary);
    long sum = 0;
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
      sum += block[1];
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_OneReadOfTheRideFile)->Unit(benchmark::kMillisecond);

void BM_SqliteRouteSixNewest(benchmark::State& state) {
  RunQuery(state, "SELECT date, speed FROM rides WHERE route = 7 ORDER BY id DESC LIMIT 6");
}
BENCHMARK(BM_SqliteRouteSixNewest)->Unit(benchmark::kMillisecond);

// The same days as the summaries of 2000: 01-01-2000 is day 7306.
constexpr const char* kMilesByMonth =
    "SELECT date / 31, SUM(miles) FROM rides WHERE date BETWEEN 7306 AND 7671 GROUP BY date / 31";

void BM_SqliteMilesByMonth(benchmark::State& state) { RunQuery(state, kMilesByMonth); }
BENCHMARK(BM_SqliteMilesByMonth)->Unit(benchmark::kMillisecond);

// The sqlite3 program, a whole process, on the rows in a database file.
void BM_Sqlite3ProgramMilesByMonth(benchmark::State& state) {
  const std::string file = (Book().dir / "rides.db").string();
  if (!fs::exists(file)) {
    sqlite3_close(RidesDatabase(file));
  }
  int status = 0;
  for (auto _ : state) status = RunIn({"sqlite3", file, kMilesByMonth}, "");
  if (status != 0) state.SkipWithError("sqlite3 failed");
}
BENCHMARK(BM_Sqlite3ProgramMilesByMonth)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
