// vlrpt over a ride file of 32,765 records (the file limit), the whole process, each
// installed report beside the sqlite3 program making the same rows (same selection, order,
// groups and totals, the names of bikes, ride types, routes and positions joined) into a
// file. The logbook is the sample's look-up files with the sample's rides repeated, their
// dates shuffled so that the date order runs against the file order; beside it the same
// rides with their dates in file order, to show what a sort against the file costs. The
// heaviest reports (Rides by Mileage, by Date, by Position) and the Quick List are run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/pty_process.h"
#include "bench/run_process.h"
#include "bench/sqlite_rows.h"
#include "records/codec.h"
#include "records/installed.h"
#include "records/record_file.h"
#include "records/ride_arithmetic.h"
#include "report/criteria.h"
#include "report/dataform.h"

namespace {

namespace fs = std::filesystem;
namespace ride = records::ride;

constexpr int kRides = 32765;
const char* kToday = "06-15-2026";

// Runs a program in the logbook; its exit status, and its peak memory in kB.
int RunIn(const fs::path& dir, const std::vector<std::string>& argv, const std::string& input,
          const std::string& keys, long& peakKb, double* cpuMs = nullptr) {
  return benchbook::RunProcess({dir, argv, input, "", "", {{"VLTR_KEYS", keys}, {"VLTR_TODAY", kToday}}}, peakKb,
                               cpuMs);
}

std::string Bin(const char* program) {
  const char* dir = std::getenv("VLTR_BENCH_BIN");  // another build's programs, for a before
  return std::string(dir ? dir : VLTR_BIN_DIR) + "/" + program;
}

// The names of a look-up file's records by number (deleted ones too: a ride names them).
std::vector<std::string> Names(const fs::path& file, int length, const records::Field& field) {
  std::vector<std::string> names;
  auto view = records::ReadWholeFile(file.string(), length);
  if (!view) return names;
  for (long r = 1; r <= view->Count(); ++r) names.emplace_back(view->Record(r).Text(field));
  return names;
}

// The day of ride i of n: three rides a day, in file order or shuffled.
int DayOf(int i, int n, bool shuffled, int first) {
  const int k = shuffled ? static_cast<int>((static_cast<long>(i) * 7919) % n) : i;
  return first + k / 3;
}

struct Book {
  fs::path dir;
  Book(bool shuffled) {
    char tmpl[] = "/tmp/vltr-rbench-XXXXXX";
    dir = mkdtemp(tmpl);
    fs::remove(dir);
    std::system(("VLTR_TODAY=" + std::string(kToday) + " '" + Bin("vltrlog") + "' --init --sample '" +
                 dir.string() + "' >/dev/null 2>&1").c_str());
    WriteRides(shuffled);
    for (const char* index : {"RDATE.NDX", "RBIKE.NDX", "RTYPE.NDX", "RROUTE.NDX"}) fs::remove(dir / index);
    WriteDatabase();
  }
  // VLTR_BENCH_KEEP=1 keeps the logbook, to run a program on it by hand (a profiler).
  ~Book() {
    if (!std::getenv("VLTR_BENCH_KEEP")) fs::remove_all(dir);
  }

  // The sample's stored rides over and over, each with its own day.
  void WriteRides(bool shuffled) {
    auto sample = records::ReadWholeFile((dir / "RIDE.DAT").string(), ride::kLength);
    std::vector<std::vector<uint8_t>> kept;
    for (long r = 1; sample && r <= sample->Count(); ++r)
      if (!sample->Record(r).Deleted()) {
        auto b = sample->Record(r).Bytes();
        kept.emplace_back(b.begin(), b.end());
      }
    if (kept.empty()) return;
    const int first = records::RecordView(kept[0]).Int(ride::kRdate);
    std::vector<uint8_t> all;
    all.reserve(static_cast<size_t>(kRides) * ride::kLength);
    for (int i = 0; i < kRides; ++i) {
      std::vector<uint8_t> rec = kept[static_cast<size_t>(i) % kept.size()];
      const records::MutableRecord m(rec);
      const int day = DayOf(i, kRides, shuffled, first);
      m.SetInt(ride::kRdate, day);
      m.SetInt(ride::kWeekday, records::WeekdayOfSerial(day));
      all.insert(all.end(), rec.begin(), rec.end());
    }
    std::ofstream(dir / "RIDE.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size()));
  }

  // rides.db: the rides and the four look-up tables, for sqlite3.
  void WriteDatabase() {
    auto rides = records::ReadWholeFile((dir / "RIDE.DAT").string(), ride::kLength);
    if (!rides) return;
    sqlite3* db = benchbook::RidesTable(
        (dir / "rides.db").string(),
        "CREATE TABLE rides(id INTEGER PRIMARY KEY, deleted INTEGER, date INTEGER, weekday INTEGER,"
        " bike INTEGER, type INTEGER, route INTEGER, position INTEGER, miles REAL, minutes INTEGER,"
        " speed REAL);",
        "INSERT INTO rides VALUES(?,?,?,?,?,?,?,?,?,?,?)", static_cast<int>(rides->Count()),
        [&](sqlite3_stmt* st, int r) {
          const records::RecordView v = rides->Record(r);
          sqlite3_bind_int(st, 1, r);
          sqlite3_bind_int(st, 2, v.Deleted() ? 1 : 0);
          const int ints[] = {v.Int(ride::kRdate), v.Int(ride::kWeekday), v.Int(ride::kRbike), v.Int(ride::kRtype),
                              v.Int(ride::kRroute), v.Int(ride::kPosition)};
          for (int k = 0; k < 6; ++k) sqlite3_bind_int(st, 3 + k, ints[k]);
          sqlite3_bind_double(st, 9, v.Single(ride::kMiles));
          sqlite3_bind_int(st, 10, v.Int(ride::kHours) * 60 + v.Int(ride::kMinutes));
          sqlite3_bind_double(st, 11, v.Single(ride::kAvgspeed));
        });
    Table(db, "bikes", Names(dir / "BIKE.DAT", records::bike::kLength, records::bike::kBikename));
    Table(db, "types", Names(dir / "MISC.DAT", records::misc::kLength, records::misc::kMtype));
    Table(db, "routes", Names(dir / "ROUTE.DAT", records::route::kLength, records::route::kRtname));
    Table(db, "positions", Names(dir / "~VLTRLOG.DAT", records::lookup::kLength, records::lookup::kLpositn));
    sqlite3_close(db);
  }
  static void Table(sqlite3* db, const std::string& table, const std::vector<std::string>& names) {
    sqlite3_exec(db, ("CREATE TABLE " + table + "(id INTEGER PRIMARY KEY, name TEXT);").c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("INSERT INTO " + table + " VALUES(?,?)").c_str(), -1, &st, nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
      sqlite3_bind_int(st, 1, static_cast<int>(i + 1));
      sqlite3_bind_text(st, 2, names[i].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
  }
};

Book& BookOf(bool shuffled) {
  static std::map<bool, std::unique_ptr<Book>> books;  // removed when the run ends
  auto& b = books[shuffled];
  if (!b) b = std::make_unique<Book>(shuffled);
  return *b;
}

// One installed report: its key, what follows the destination, and the same for sqlite3.
struct Report {
  const char* key;
  const char* keys;  // after "File:" and the file name
  const char* where; // the selection
  const char* order; // the order of the rows (and the groups)
  bool byPosition;   // grouped by riding position
  const char* row;   // the ride line, as the report prints it
};

// The ride lines as the reports print them: the Quick List's (and Rides by Date's), Rides
// by Position's (no day) and Rides by Mileage's (the miles first).
#define VLTR_DATE "strftime('%m-%d-%Y', 2444238.5 + date)"
#define VLTR_NAMES "coalesce(b.name, ''), coalesce(t.name, ''), coalesce(r.name, '')"
const char* kQuickRow = "printf('%s  %d  %-12.12s %-12.12s %-15.15s %8.2f %6d %5.1f', " VLTR_DATE ", weekday, " VLTR_NAMES
                        ", miles, minutes, speed)";
const char* kPositionRow = "printf('%s %-12.12s %-12.12s %-15.15s %8.2f %6d %5.1f', " VLTR_DATE ", " VLTR_NAMES
                           ", miles, minutes, speed)";
const char* kMileageRow = "printf('%8.2f %s %-12.12s %-12.12s %-15.15s %6d %5.1f', miles, " VLTR_DATE ", " VLTR_NAMES
                          ", minutes, speed)";
#undef VLTR_DATE
#undef VLTR_NAMES

std::string QueryOf(const Report& r) {
  const std::string sel = std::string("WITH sel AS (SELECT * FROM rides WHERE deleted = 0 AND ") + r.where + ")\n";
  const std::string joins =
      " FROM sel LEFT JOIN bikes b ON b.id = sel.bike LEFT JOIN types t ON t.id = sel.type"
      " LEFT JOIN routes r ON r.id = sel.route";
  const std::string totals = "printf('All rides %13.2f %,11d %5.1f', sum(miles), sum(minutes), avg(speed))";
  std::string q = ".mode list\n.output sqlite.txt\n" + sel;
  if (!r.byPosition)
    return q + "SELECT line FROM (SELECT 0 AS k, " + r.order + " AS o, sel.id AS i, " + r.row + " AS line" + joins +
           "\n  UNION ALL SELECT 1, 0, 0, " + totals + " FROM sel) ORDER BY k, o, i;\n";
  return q +
         "SELECT line FROM (\n"
         "  SELECT position AS g, 0 AS k, 0 AS d, 0 AS i, 'Riding position: ' || coalesce(p.name, '') AS line\n"
         "    FROM sel LEFT JOIN positions p ON p.id = sel.position GROUP BY position\n"
         "  UNION ALL SELECT position, 1, date, sel.id, " + r.row + joins + "\n"
         "  UNION ALL SELECT position, 2, 0, 0, printf('  Position totals %13.2f %,11d %5.1f', sum(miles),"
         " sum(minutes), avg(speed)) FROM sel GROUP BY position\n"
         "  UNION ALL SELECT 99999, 0, 0, 0, " + totals + " FROM sel\n"
         ") ORDER BY g, k, d, i;\n";
}

const Report kReports[] = {
    {"RIDEQUIK", "", "1", "date", false, kQuickRow},
    {"RIDEDATE", "\"01-01-1990\" Enter \"12-31-2060\" Enter F2",
     "date BETWEEN julianday('1990-01-01') - 2444238.5 AND julianday('2060-12-31') - 2444238.5", "date", false, kQuickRow},
    {"RIDEMILE", "", "miles >= 0.01", "-miles, date", false, kMileageRow},
    {"RIDERPOS", "", "1", "", true, kPositionRow},
};

// The rows sqlite3 orders by: a single key, or (miles descending, date) as one text.
std::string FixOrder(const Report& r) {
  if (std::string(r.order) == "-miles, date") return "printf('%020.6f%06d', 100000 - miles, date + 40000)";
  return r.order;
}

void BM_Vlrpt(benchmark::State& state, const Report* r, bool shuffled) {
  Book& book = BookOf(shuffled);
  long peak = 0;
  int status = 0;
  const std::string keys = std::string("Enter \"REPORT.TXT\" Enter ") + r->keys;
  for (auto _ : state) {
    fs::remove(book.dir / "REPORT.TXT");
    status = RunIn(book.dir, {Bin("vlrpt"), r->key}, "", keys, peak);
  }
  std::ifstream out(book.dir / "REPORT.TXT", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(out)), {});
  // The script ends at the exit prompt: status 3.
  if (status != 3 || text.find("All rides") == std::string::npos) state.SkipWithError("vlrpt did not write the report");
  for (const auto& e : fs::directory_iterator(book.dir))
    if (e.path().filename().string().rfind("$QPass", 0) == 0) state.SkipWithError("run files left");
  state.counters["peak_kB"] = static_cast<double>(peak);
  state.counters["output_kB"] = static_cast<double>(text.size()) / 1024;
}

// The Quick List against the file order and in it, run by turns, so that a machine that
// speeds up or slows down between runs weighs on both alike: the two mean times and their ratio.
void BM_VlrptAgainstAndInFileOrder(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Report& quick = kReports[0];
  const std::string keys = std::string("Enter \"REPORT.TXT\" Enter ") + quick.keys;
  Clock::duration against{}, inOrder{};
  long peak = 0;
  int status = 0;
  for (auto _ : state) {
    for (const bool shuffled : {true, false}) {
      Book& book = BookOf(shuffled);
      fs::remove(book.dir / "REPORT.TXT");
      const auto start = Clock::now();
      status |= RunIn(book.dir, {Bin("vlrpt"), quick.key}, "", keys, peak) ^ 3;
      (shuffled ? against : inOrder) += Clock::now() - start;
    }
  }
  if (status != 0) state.SkipWithError("vlrpt did not write the report");
  const double n = static_cast<double>(state.iterations());
  const double a = std::chrono::duration<double, std::milli>(against).count() / n;
  const double b = std::chrono::duration<double, std::milli>(inOrder).count() / n;
  state.counters["against_ms"] = a;
  state.counters["in_order_ms"] = b;
  state.counters["ratio"] = b > 0 ? a / b : 0;
}

void BM_Sqlite3(benchmark::State& state, const Report* r, bool shuffled) {
  Book& book = BookOf(shuffled);
  Report fixed = *r;
  const std::string order = FixOrder(*r);
  fixed.order = order.c_str();
  const std::string query = QueryOf(fixed);
  const std::string name = std::string(r->key) + ".sql";
  std::ofstream(book.dir / name) << query;
  long peak = 0;
  int status = 0;
  for (auto _ : state) status = RunIn(book.dir, {"sqlite3", "rides.db"}, name, "", peak);
  std::ifstream out(book.dir / "sqlite.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(out)), {});
  if (status != 0 || text.find("All rides") == std::string::npos) state.SkipWithError("sqlite3 did not write the report");
  state.counters["peak_kB"] = static_cast<double>(peak);
  state.counters["output_kB"] = static_cast<double>(text.size()) / 1024;
}

// A criteria line of 1 MB (about 80,000 terms joined by And, one Or near its end), parsed
// against the ride form, in this process.
void BM_CriteriaOfOneMegabyte(benchmark::State& state) {
  auto form = report::LoadDataForm(std::string(VLTR_SHARE_DIR) + "/RIDE");
  if (!form) {
    state.SkipWithError("RIDE.FRM cannot be read");
    return;
  }
  std::string text;
  while (text.size() < (1u << 20)) text += " MILES > 1 And ";
  text += " MILES < 999  Or HOURS = 1 ";
  bool ok = false;
  for (auto _ : state) {
    report::CriteriaTable table = report::DefaultCriteria(*form);
    ok = report::ParseCriteria(text, *form, nullptr, kToday, table).ok();
  }
  if (!ok) state.SkipWithError("the criteria were refused");
  state.counters["bytes"] = static_cast<double>(text.size());
}

// The keys of a key script as a terminal sends them, one keystroke each (the names the
// report scripts use).
std::vector<std::string> TypedKeys(const std::string& script) {
  std::vector<std::string> keys;
  for (size_t i = 0; i < script.size();) {
    if (script[i] == ' ') { ++i; continue; }
    if (script[i] == '"') {
      const size_t end = script.find('"', i + 1);
      for (size_t c = i + 1; c < end; ++c) keys.emplace_back(1, script[c]);
      i = end + 1;
      continue;
    }
    const size_t end = std::min(script.find(' ', i), script.size());
    const std::string name = script.substr(i, end - i);
    keys.emplace_back(name == "Enter" ? "\r" : name == "Esc" ? "\x1b" : name == "F2" ? "\x1bOQ" : name);
    i = end;
  }
  return keys;
}

// A report in a real terminal, typed as a rider types it, by turns with the same report
// headless and with sqlite3's rows: the CPU time of each and the terminal's against both.
void BM_VlrptInTerminal(benchmark::State& state, const Report* r) {
  Book& book = BookOf(true);
  Report fixed = *r;
  const std::string order = FixOrder(*r);
  fixed.order = order.c_str();
  const std::string sql = std::string(r->key) + ".sql";
  std::ofstream(book.dir / sql) << QueryOf(fixed);
  const std::string script = std::string("Enter \"REPORT.TXT\" Enter ") + r->keys;
  std::vector<std::string> typed = TypedKeys(script);
  typed.emplace_back("\x1b");  // "Press [Esc] to return to the shell."
  double terminal = 0, headless = 0, sqlite = 0;
  long peak = 0;
  bool ok = true;
  for (auto _ : state) {
    fs::remove(book.dir / "REPORT.TXT");
    const benchbook::PtyOutcome t =
        benchbook::RunInPty({book.dir, {Bin("vlrpt"), r->key}, typed, {{"VLTR_TODAY", kToday}}});
    ok = ok && t.status == 0 && fs::exists(book.dir / "REPORT.TXT");
    terminal += t.cpuMs;
    double cpu = 0;
    fs::remove(book.dir / "REPORT.TXT");
    ok = ok && RunIn(book.dir, {Bin("vlrpt"), r->key}, "", script, peak, &cpu) == 3 &&
         fs::exists(book.dir / "REPORT.TXT");
    headless += cpu;
    ok = ok && RunIn(book.dir, {"sqlite3", "rides.db"}, sql, "", peak, &cpu) == 0;
    sqlite += cpu;
  }
  if (!ok) state.SkipWithError("a run did not write its report");
  benchbook::SetCpuCounters(state, terminal, headless, sqlite);
}

void Register() {
  benchmark::RegisterBenchmark("Criteria/OneMegabyteLine", BM_CriteriaOfOneMegabyte)->Unit(benchmark::kMillisecond);
  for (const Report& r : kReports) {
    benchmark::RegisterBenchmark((std::string("Vlrpt/") + r.key).c_str(), BM_Vlrpt, &r, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("Sqlite3/") + r.key).c_str(), BM_Sqlite3, &r, true)
        ->Unit(benchmark::kMillisecond);
  }
  for (const Report& r : kReports)
    benchmark::RegisterBenchmark((std::string("Terminal/") + r.key).c_str(), BM_VlrptInTerminal, &r)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
  // The Quick List over the same rides with their dates in file order: the sort's cost
  // against the file order is the difference.
  benchmark::RegisterBenchmark("Vlrpt/RIDEQUIK/dates_in_file_order", BM_Vlrpt, &kReports[0], false)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Vlrpt/RIDEQUIK/against_and_in_file_order_by_turns", BM_VlrptAgainstAndInFileOrder)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(100);
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
