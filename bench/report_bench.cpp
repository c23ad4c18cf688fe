// vlrpt over a ride file of 32,765 records of 280 bytes (the file limit), the whole process:
// a report grouped by bike and sorted by date within the bike (about 26,000 rides selected,
// so the sort goes through its run files), with group and report totals, into a file. Beside
// it the sqlite3 program doing the same selection, order, groups and totals into a file from
// the same rows. The peak memory of each process is reported with it, and vlrpt's also over
// 4,000 rides, to show that it does not grow with the logbook.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/ride_logbook.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRides = 32765;

const char* kReport =
    "File: RIDE\r\nType: OUT.TXT\r\nPagesize: 60\r\nCriteria: MILES > 20\r\n"
    "Fields: RBIKE Grouped\r\nFields: RDATE Sorted\r\nFields: Total MILES\r\nFields: Page x\r\n"
    ".Enddef\r\nRides by bike                          Page \xF0\xF0\xF0\xF0\r\n\r\n"
    ".Group\r\nBike: \xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\r\n"
    ".Data\r\n  \xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0  \xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\r\n"
    ".Enddata\r\n  Bike total  \xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\r\n\r\n"
    ".Endgroup\r\n  All rides   \xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\r\n";

// The same report for sqlite3: rows in bike and date order, a total after each bike, the
// total of all after the last.
const char* kQuery =
    ".mode list\n.output out.txt\n"
    "WITH sel AS (SELECT * FROM rides WHERE deleted = 0 AND miles >= 20)\n"
    "SELECT line FROM (\n"
    "  SELECT bike AS g, 0 AS k, 0 AS d, 0 AS i, 'Bike: ' || b.name AS line\n"
    "    FROM sel JOIN bikes b ON b.id = sel.bike GROUP BY bike\n"
    "  UNION ALL SELECT bike, 1, date, id, printf('  %s  %8.2f', date(2444239.5 + date), miles) FROM sel\n"
    "  UNION ALL SELECT bike, 2, 0, 0, printf('  Bike total  %12.2f', sum(miles)) FROM sel GROUP BY bike\n"
    "  UNION ALL SELECT 99, 0, 0, 0, printf('  All rides   %12.2f', sum(miles)) FROM sel\n"
    ") ORDER BY g, k, d, i;\n";

struct Book {
  fs::path dir;
  explicit Book(int count) {
    dir = benchbook::MakeRideLogbook(count);
    std::ofstream(dir / "BIKES.RPT", std::ios::binary) << kReport;
    std::ofstream(dir / "report.sql") << kQuery;
    std::ofstream load(dir / "load.sql");
    load << "CREATE TABLE rides(id INTEGER PRIMARY KEY, deleted INTEGER, date INTEGER, bike INTEGER,"
            " type INTEGER, route INTEGER, miles REAL);\n"
            "CREATE TABLE bikes(id INTEGER PRIMARY KEY, name TEXT);\nBEGIN;\n";
    int id = 1;
    for (const char* name : {"Road", "Gravel", "Commuter", "Tandem"})
      load << "INSERT INTO bikes VALUES(" << id++ << ",'" << name << "');\n";
    for (int r = 1; r <= count; ++r) {
      const benchbook::Row row = benchbook::RowOf(r, count);
      load << "INSERT INTO rides VALUES(" << r << ",0," << row.date << "," << row.bike << ","
           << row.type << "," << row.route << "," << row.miles << ");\n";
    }
    load << "COMMIT;\n";
    load.close();
    std::system(("cd '" + dir.string() + "' && sqlite3 rides.db < load.sql").c_str());
  }
  ~Book() { fs::remove_all(dir); }
};

Book& BookOf(int count) {
  static std::map<int, Book*> books;
  auto& b = books[count];
  if (!b) b = new Book(count);
  return *b;
}

// Runs a program in the logbook; its exit status, and its peak memory in kB.
int RunIn(const fs::path& dir, const std::vector<std::string>& argv, const std::string& input,
          long& peakKb) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (!input.empty()) {
      std::FILE* in = std::freopen(input.c_str(), "r", stdin);
      if (!in) _exit(126);
    }
    std::freopen("/dev/null", "w", stdout);
    setenv("VLTR_KEYS", "", 1);
    setenv("VLTR_SOUND", "off", 1);
    setenv("VLTR_TODAY", "12-24-2026", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  peakKb = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_VlrptGroupedSortedReport(benchmark::State& state) {
  Book& book = BookOf(static_cast<int>(state.range(0)));
  const std::string vlrpt = std::string(VLTR_BIN_DIR) + "/vlrpt";
  long peak = 0;
  int status = 0;
  for (auto _ : state) status = RunIn(book.dir, {vlrpt, "BIKES"}, "", peak);
  // The script is empty, so vlrpt ends at its exit prompt with status 3.
  std::ifstream out(book.dir / "OUT.TXT", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(out)), {});
  if (status != 3 || text.find("All rides") == std::string::npos)
    state.SkipWithError("vlrpt did not write the report");
  if (!fs::directory_iterator(book.dir)->path().empty())
    for (const auto& e : fs::directory_iterator(book.dir))
      if (e.path().filename().string().rfind("$QPass", 0) == 0) state.SkipWithError("run files left");
  state.counters["peak_kB"] = static_cast<double>(peak);
  state.counters["output_kB"] = static_cast<double>(text.size()) / 1024;
}
BENCHMARK(BM_VlrptGroupedSortedReport)->Arg(kRides)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_Sqlite3SameReport(benchmark::State& state) {
  Book& book = BookOf(static_cast<int>(state.range(0)));
  long peak = 0;
  int status = 0;
  for (auto _ : state) status = RunIn(book.dir, {"sqlite3", "rides.db"}, "report.sql", peak);
  std::ifstream out(book.dir / "out.txt", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(out)), {});
  if (status != 0 || text.find("All rides") == std::string::npos)
    state.SkipWithError("sqlite3 did not write the report");
  state.counters["peak_kB"] = static_cast<double>(peak);
  state.counters["output_kB"] = static_cast<double>(text.size()) / 1024;
}
BENCHMARK(BM_Sqlite3SameReport)->Arg(kRides)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
