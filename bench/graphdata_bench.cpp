// The graph compiler on a ride file of 32,765 records (the file limit): the six newest rides
// of a route ridden only at the start of the file (the whole file walked from the end), and
// a year of Miles Ridden with every month's summary compiled first. Beside them sqlite3 on
// the same rows: the same six rides, and the miles summed by month.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/ride_logbook.h"
#include "bench/sqlite_rows.h"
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

void BM_MilesRiddenCompilingTwelveMonths(benchmark::State& state) {
  Book();
  const graphdata::GraphInfo graph = graphdata::GraphOf(2);
  for (auto _ : state) {
    for (int m = 1; m <= 12; ++m) (void)summary::WriteStandardSummary(m, 2000);
    graphdata::ItemTable table;
    graphdata::AddMonthItems(table);
    graphdata::CompileSummaries(table, graph, "All Rides", graphdata::kMiles, 1, 12, 2000);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_MilesRiddenCompilingTwelveMonths)->Unit(benchmark::kMillisecond);

sqlite3* Db() {
  static sqlite3* db = benchbook::RidesTable(
      ":memory:", "CREATE TABLE rides(id INTEGER PRIMARY KEY, date INT, route INT, miles REAL, speed REAL);",
      "INSERT INTO rides VALUES(?,?,?,?,?)", kRides, [](sqlite3_stmt* st, int r) {
        const Row row = RowOf(r);
        sqlite3_bind_int(st, 1, r);
        sqlite3_bind_int(st, 2, row.date);
        sqlite3_bind_int(st, 3, row.route);
        sqlite3_bind_double(st, 4, row.miles);
        sqlite3_bind_double(st, 5, row.speed);
      });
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

void BM_SqliteRouteSixNewest(benchmark::State& state) {
  RunQuery(state, "SELECT date, speed FROM rides WHERE route = 7 ORDER BY id DESC LIMIT 6");
}
BENCHMARK(BM_SqliteRouteSixNewest)->Unit(benchmark::kMillisecond);

// The same days as the summaries of 2000: 01-01-2000 is day 7306.
void BM_SqliteMilesByMonth(benchmark::State& state) {
  RunQuery(state, "SELECT date / 31, SUM(miles) FROM rides WHERE date BETWEEN 7306 AND 7671 "
                  "GROUP BY date / 31");
}
BENCHMARK(BM_SqliteMilesByMonth)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
