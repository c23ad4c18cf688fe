// A data-file session on a ride file of 32,765 records (the file limit): opening it with
// the rebuild of its four indexes, and a Shift-F4 search that matches only the last
// record, through the bike's index and without it. Beside them the same work done by
// sqlite3 on the same rows: building an index over them, and the same query with and
// without that index. Each step of the session is to stay under 50 ms.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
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
#include "services/screenlib.h"
#include "tests/support/headless_console.h"
#include "forms/index.h"
#include "forms/search.h"
#include "mainlog/datafile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRides = 32765;
constexpr int kRareBike = 4;  // only the last ride was ridden on it

using benchbook::Row;
Row RowOf(int r) { return benchbook::RowOf(r, kRides); }

// The logbook of the benchmarks, and a copy without the bike's index.
struct Logbook {
  fs::path dir, plain;
  Logbook() {
    dir = benchbook::MakeRideLogbook(kRides);
    // The same logbook with the bike's index flag (word 11 of field 2) off.
    plain = dir / "plain";
    fs::create_directories(plain);
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) fs::copy_file(e.path(), plain / e.path().filename());
    std::fstream form(plain / "RIDE.FRM", std::ios::binary | std::ios::in | std::ios::out);
    form.seekp(7 + 2 * 51);
    form.write("\0\0", 2);
  }
  ~Logbook() { fs::remove_all(dir); }
  void RemoveIndexes(const fs::path& d) const {
    for (const auto& e : fs::directory_iterator(d))
      if (e.path().extension() == ".NDX") fs::remove(e.path());
  }
};

Logbook& Book() {
  static Logbook book;
  return book;
}

// Opening the Ride file as the File menu does, with every index rebuilt, then Esc.
void BM_OpenSessionRebuildingIndexes(benchmark::State& state) {
  Logbook& book = Book();
  fs::current_path(book.dir);
  mainlog::Vltrlog p;
  p.general = services::LoadLibrary("VLTRLIB.VLL", services::kGeneralLibraryWords);
  for (auto _ : state) {
    state.PauseTiming();
    book.RemoveIndexes(book.dir);
    console::StartHeadlessConsole("Esc");
    state.ResumeTiming();
    mainlog::RunDataFile(p, "Ride");
    benchmark::DoNotOptimize(p.forms.recordCount);
  }
  if (p.forms.recordCount != kRides || p.forms.indexes[2].id != 2)
    state.SkipWithError("the session did not open the ride file with its indexes");
}
BENCHMARK(BM_OpenSessionRebuildingIndexes)->Unit(benchmark::kMillisecond);

// Shift-F4 after F9 with the rare bike chosen as the only criterion.
void BM_SearchMatchingOnlyTheLastRecord(benchmark::State& state, bool indexed) {
  Logbook& book = Book();
  fs::current_path(indexed ? book.dir : book.plain);
  mainlog::Vltrlog p;
  p.general = services::LoadLibrary("VLTRLIB.VLL", services::kGeneralLibraryWords);
  console::StartHeadlessConsole("Esc");
  mainlog::RunDataFile(p, "Ride");  // the indexes as a session loads them
  forms::FormSession& s = p.forms;
  (void)forms::OpenForm(s, "RIDE");
  forms::LoadIndexes(s);
  s.criteria.Clear();
  s.criteria.text[2] = "#";
  s.criteria.lower[2] = s.criteria.upper[2] = kRareBike;
  const bool usesIndex = forms::BuildSearchTable(s, s.criteria)[0].usesIndex;
  int found = 0;
  for (auto _ : state) {
    int r = 1;
    forms::SearchRecords(s, r, +1, s.recordCount, s.criteria);
    found = r;
  }
  if (found != kRides || usesIndex != indexed) state.SkipWithError("wrong record or index use");
}
BENCHMARK_CAPTURE(BM_SearchMatchingOnlyTheLastRecord, with_index, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchMatchingOnlyTheLastRecord, without_index, false)
    ->Unit(benchmark::kMillisecond);

// Baseline: the same rows in an sqlite3 table in a file beside the ride file.
sqlite3* Database() {
  static sqlite3* db = benchbook::RidesTable(
      (Book().dir / "rides.db").string(),
      "CREATE TABLE rides(id INTEGER PRIMARY KEY, deleted INTEGER, date INTEGER, "
      "bike INTEGER, type INTEGER, route INTEGER, miles REAL);",
      "INSERT INTO rides VALUES(?,0,?,?,?,?,?)", kRides, [](sqlite3_stmt* st, int r) {
        const Row row = RowOf(r);
        sqlite3_bind_int(st, 1, r);
        sqlite3_bind_int(st, 2, row.date);
        sqlite3_bind_int(st, 3, row.bike);
        sqlite3_bind_int(st, 4, row.type);
        sqlite3_bind_int(st, 5, row.route);
        sqlite3_bind_double(st, 6, row.miles);
      });
  return db;
}

// Baseline of the opening: four indexes built over the same rows.
void BM_SqliteBuildFourIndexes(benchmark::State& state) {
  sqlite3* db = Database();
  for (auto _ : state) {
    sqlite3_exec(db,
                 "CREATE INDEX i_date ON rides(date); CREATE INDEX i_bike ON rides(bike);"
                 "CREATE INDEX i_type ON rides(type); CREATE INDEX i_route ON rides(route);",
                 nullptr, nullptr, nullptr);
    state.PauseTiming();
    sqlite3_exec(db, "DROP INDEX i_date; DROP INDEX i_bike; DROP INDEX i_type; DROP INDEX i_route;",
                 nullptr, nullptr, nullptr);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SqliteBuildFourIndexes)->Unit(benchmark::kMillisecond);

void BM_SqliteSearch(benchmark::State& state, bool indexed) {
  sqlite3* db = Database();
  sqlite3_exec(db, indexed ? "CREATE INDEX IF NOT EXISTS i_bike ON rides(bike);"
                           : "DROP INDEX IF EXISTS i_bike;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT id FROM rides WHERE deleted = 0 AND bike = ? ORDER BY id LIMIT 1",
                     -1, &st, nullptr);
  int found = 0;
  for (auto _ : state) {
    sqlite3_bind_int(st, 1, kRareBike);
    if (sqlite3_step(st) == SQLITE_ROW) found = sqlite3_column_int(st, 0);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  if (found != kRides) state.SkipWithError("sqlite3 found another row");
}
BENCHMARK_CAPTURE(BM_SqliteSearch, with_index, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SqliteSearch, without_index, false)->Unit(benchmark::kMillisecond);

// The whole of a search as a rider does it, vltrlog started and left: the Ride file opened
// from the menu, F9, Enter and Tab through the criteria form to the miles, ">999" (no ride
// has it, so every ride is read), Shift-F4, a key for "No match was found", Esc, Quit. In a
// real terminal with the keys typed one by one, by turns with the same keys headless and with
// the sqlite3 program finding no such row; the CPU time of each.
void BM_SearchSessionInTerminal(benchmark::State& state) {
  Logbook& book = Book();
  sqlite3_close(Database());  // rides.db beside the ride file
  std::ofstream(book.dir / "none.sql") << "SELECT id FROM rides WHERE deleted = 0 AND miles > 999 ORDER BY id LIMIT 1;\n";
  const std::vector<std::string> typed = {
      "\x1bOH", "\r", "\x1b[20~", "\r", "\t", "\r", "\r", "\r", "\r", "\r", "\t", "\r", "\t",
      ">", "9", "9", "9", "\r", "\x1b[1;2S", " ", "\x1b", "\x1bOD", "\x1bOD", "\r"};
  const std::string script =
      "Home Enter F9 Enter Tab Enter Enter Enter Enter Enter Tab Enter Tab \">999\" Enter S-F4 Space Esc "
      "Left Left Enter";
  const std::string vltrlog = std::string(VLTR_BIN_DIR) + "/vltrlog";
  double terminal = 0, headless = 0, sqlite = 0;
  bool ok = true;
  long peak = 0;
  for (auto _ : state) {
    const benchbook::PtyOutcome t = benchbook::RunInPty({book.dir, {vltrlog}, typed, {}});
    ok = ok && t.status == 0;
    terminal += t.cpuMs;
    double cpu = 0;
    const int h = benchbook::RunProcess({book.dir, {vltrlog}, "", "", "", {{"VLTR_KEYS", script}}}, peak, &cpu);
    ok = ok && (h == 0 || h == 3);
    headless += cpu;
    ok = ok && benchbook::RunProcess({book.dir, {"sqlite3", "rides.db"}, (book.dir / "none.sql").string(), "", "", {}},
                                     peak, &cpu) == 0;
    sqlite += cpu;
  }
  if (!ok) state.SkipWithError("a run did not end as it should");
  benchbook::SetCpuCounters(state, terminal, headless, sqlite);
}
BENCHMARK(BM_SearchSessionInTerminal)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
