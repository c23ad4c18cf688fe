// The annual summary of a ride file of 32,765 rides (the file limit), all in one year:
// recapgen as a whole process (questions by key script, the compiling, 13-1991.SUM
// written), and the compiling alone in this process; and the summary of one month of them,
// found through the ride-date index (sqlite3 through an index on the date). Beside them sqlite3 on the same rows
// in a table: the totals and the 17 breakdowns as GROUP BY queries, run by the sqlite3
// program as a whole process, and by the library in this process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "summary/breakdowns.h"
#include "services/calendar.h"
#include "summary/compile.h"
#include "tests/summary/ride_writer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRides = 32765;
constexpr int kLength = 280;
constexpr int kYear = 1991;
constexpr int kFirstDay = 4019;  // 01-01-1991
constexpr int kMarchFirst = kFirstDay + 31 + 28;

// One ride's fields, spread over the values the breakdowns meet.
summary_test::RideFields RideOf(int r) {
  summary_test::RideFields x{};
  x.date = services::SerialToDate(static_cast<services::DaySerial>(kFirstDay + r % 365));
  x.bike = 1 + r % 4;
  const int seconds = 1800 + (r * 37) % 14400;
  x.h = seconds / 3600, x.m = seconds / 60 % 60, x.s = seconds % 60;
  x.hour = 1 + r % 12;
  x.ampm = r % 3 ? 'A' : 'P';
  x.type = 1 + r % 9;
  x.grade = "ABC"[r % 3];
  x.route = 1 + r % 12;
  x.miles = 5.0f + static_cast<float>(r % 1200) / 10.0f;
  x.speed = 8.0f + static_cast<float>(r % 300) / 10.0f;
  x.wind = r % 33, x.windDir = r % 10, x.temp = r % 105;
  x.w1 = r % 10, x.w2 = r % 7 ? 0 : 1 + r % 9, x.w3 = 0;
  x.intCount = r % 5 ? 0 : 2 + r % 6, x.intLength = 60 * (1 + r % 5);
  const int zone1 = seconds * (r % 4) / 8, zone3 = seconds * (r % 3) / 6;
  const int zone[3] = {zone1, seconds - zone1 - zone3, zone3};
  for (int z = 0; z < 3; ++z) {
    x.zones[3 * z] = zone[z] / 3600;
    x.zones[3 * z + 1] = zone[z] / 60 % 60;
    x.zones[3 * z + 2] = zone[z] % 60;
  }
  x.position = r % 8, x.drafting = r % 90, x.sleep = r % 11;
  x.power = r % 6 ? 90 + r % 450 : 0;
  x.weekday = 1 + (kFirstDay + r % 365 + 1) % 7;
  return x;
}

const char* const kTypes[] = {"!Intervals", "!Tempo", "!Hill repeat", "!Long steady", "Recovery",
                              "Commute",    "Group ride", "Race",     "!Indoor"};
const char* const kWeathers[] = {"Sunny", "Cloudy", "Overcast", "Windy", "Rain",
                                 "Drizzle", "Hot", "Cold", "Fog"};
const char* const kBikes[] = {"Road bike", "Gravel bike", "Commuter", "Tandem"};

struct Logbook {
  fs::path dir;
  Logbook() {
    char tmpl[] = "/tmp/vltr-bench-summary-XXXXXX";
    dir = mkdtemp(tmpl);
    for (const auto& e : fs::directory_iterator(VLTR_SHARE_DIR))
      fs::copy_file(e.path(), dir / e.path().filename());
    // recapgen alone in the folder: the way back finds no vltrlog and simply ends.
    fs::copy_file(fs::path(VLTR_BIN_DIR) / "recapgen", dir / "recapgen");
    using summary_test::Record;
    std::string misc, bikes, routes;
    for (int k = 0; k < 9; ++k) misc += Record(51).Text(2, kTypes[k]).Text(14, kWeathers[k]).bytes();
    for (const char* b : kBikes) bikes += Record(176).Text(2, b).bytes();
    for (int k = 1; k <= 12; ++k) routes += Record(425).Text(2, "Route " + std::to_string(k)).bytes();
    std::ofstream(dir / "MISC.DAT", std::ios::binary) << misc;
    std::ofstream(dir / "BIKE.DAT", std::ios::binary) << bikes;
    std::ofstream(dir / "ROUTE.DAT", std::ios::binary) << routes;
    std::ofstream(dir / "SYSTEM.DAT", std::ios::binary) << Record(129).Text(2, "Bench Rider").bytes();
    Record goals(85);
    goals.Text(2, std::to_string(kYear));
    for (int m = 1; m <= 12; ++m) goals.Int(6 * m, 300).Real(6 * m + 2, 17.5f);
    std::ofstream(dir / "GOALS.DAT", std::ios::binary) << goals.bytes();
    std::string all;
    all.reserve(static_cast<size_t>(kRides) * kLength);
    for (int r = 1; r <= kRides; ++r) all += summary_test::RideRecord(RideOf(r));
    std::ofstream(dir / "RIDE.DAT", std::ios::binary) << all;
    WriteDateIndex();
    BuildDatabase();
  }
  ~Logbook() { fs::remove_all(dir); }

  void BuildDatabase();
  // RDATE.NDX as a data-file session leaves it: entry 0, then each ride's date.
  void WriteDateIndex() const {
    std::string block(2, '\0');
    for (int r = 1; r <= kRides; ++r) {
      const int date = kFirstDay + r % 365;
      block += static_cast<char>(date & 0xFF);
      block += static_cast<char>(date >> 8);
    }
    std::string image = {'\xFD', 0, 0, 0, 0, static_cast<char>(block.size() & 0xFF),
                         static_cast<char>(block.size() >> 8 & 0xFF)};
    std::ofstream(dir / "RDATE.NDX", std::ios::binary) << image << block;
  }
  static void InsertRides(sqlite3* db);
  static void InsertLists(sqlite3* db);
  static std::string Queries(int first, int last);
  fs::path Database() const { return dir / "rides.db"; }
  fs::path Script() const { return dir / "annual.sql"; }
  fs::path MonthScript() const { return dir / "month.sql"; }
  fs::path MonthDatabase() const { return dir / "month.db"; }
};

// The same rows and lists in sqlite3 tables, and the queries of the annual summary.
void Logbook::BuildDatabase() {
  sqlite3* db = nullptr;
  sqlite3_open(Database().c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE rides(id INTEGER PRIMARY KEY, deleted INTEGER, date INTEGER, "
               "bike INTEGER, h INTEGER, m INTEGER, s INTEGER, hour INTEGER, ampm TEXT, "
               "type INTEGER, grade TEXT, route INTEGER, miles REAL, speed REAL, wind INTEGER, "
               "winddir INTEGER, temp INTEGER, w1 INTEGER, w2 INTEGER, w3 INTEGER, "
               "icount INTEGER, ilen INTEGER, z1h INTEGER, z1m INTEGER, z1s INTEGER, "
               "z2h INTEGER, z2m INTEGER, z2s INTEGER, z3h INTEGER, z3m INTEGER, z3s INTEGER, "
               "position INTEGER, drafting INTEGER, sleep INTEGER, power INTEGER, dow INTEGER);"
               "CREATE TABLE misc(id INTEGER PRIMARY KEY, name TEXT, weather TEXT);"
               "CREATE TABLE bike(id INTEGER PRIMARY KEY, name TEXT);"
               "CREATE TABLE route(id INTEGER PRIMARY KEY, name TEXT);"
               "CREATE TABLE looks(id INTEGER PRIMARY KEY, wind TEXT, position TEXT, day TEXT);"
               "BEGIN;",
               nullptr, nullptr, nullptr);
  InsertRides(db);
  InsertLists(db);
  sqlite3_close(db);
  // The month's baseline reads its rows through an index on the date, in a copy of its own
  // (the annual queries run on the table as it is).
  fs::copy_file(Database(), MonthDatabase(), fs::copy_options::overwrite_existing);
  sqlite3_open(MonthDatabase().c_str(), &db);
  sqlite3_exec(db, "CREATE INDEX i_date ON rides(date);", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::ofstream(Script()) << Queries(kFirstDay, kFirstDay + 364);
  std::ofstream(MonthScript()) << Queries(kMarchFirst, kMarchFirst + 30);
}

void Logbook::InsertRides(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO rides VALUES(?,0,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
                     "?,?,?,?,?,?,?,?,?,?,?)",
                     -1, &st, nullptr);
  for (int r = 1; r <= kRides; ++r) {
    const summary_test::RideFields x = RideOf(r);
    int i = 1;
    sqlite3_bind_int(st, i++, r);
    const int date = services::DateToSerial(x.date);
    for (int v : {date, x.bike, x.h, x.m, x.s, x.hour}) sqlite3_bind_int(st, i++, v);
    sqlite3_bind_text(st, i++, std::string(1, x.ampm).c_str(), 1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, i++, x.type);
    sqlite3_bind_text(st, i++, std::string(1, x.grade).c_str(), 1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, i++, x.route);
    sqlite3_bind_double(st, i++, x.miles);
    sqlite3_bind_double(st, i++, x.speed);
    for (int v : {x.wind, x.windDir, x.temp, x.w1, x.w2, x.w3, x.intCount, x.intLength})
      sqlite3_bind_int(st, i++, v);
    for (int v : x.zones) sqlite3_bind_int(st, i++, v);
    for (int v : {x.position, x.drafting, x.sleep, x.power, x.weekday}) sqlite3_bind_int(st, i++, v);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

void Logbook::InsertLists(sqlite3* db) {
  std::string lists;
  for (int k = 0; k < 9; ++k)
    lists += "INSERT INTO misc VALUES(" + std::to_string(k + 1) + ",'" + kTypes[k] + "','" +
             kWeathers[k] + "');";
  for (int k = 0; k < 4; ++k)
    lists += "INSERT INTO bike VALUES(" + std::to_string(k + 1) + ",'" + kBikes[k] + "');";
  for (int k = 1; k <= 12; ++k)
    lists += "INSERT INTO route VALUES(" + std::to_string(k) + ",'Route " + std::to_string(k) + "');";
  const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  const char* winds[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW", "Calm"};
  const char* positions[] = {"Tops", "Hoods", "Drops", "Aero", "Upright", "Standing", "Mixed"};
  for (int k = 0; k < 9; ++k)
    lists += "INSERT INTO looks VALUES(" + std::to_string(k + 1) + ",'" + winds[k] + "','" +
             (k < 7 ? positions[k] : "") + "','" + (k < 7 ? days[k] : "") + "');";
  sqlite3_exec(db, (lists + "COMMIT;").c_str(), nullptr, nullptr, nullptr);
}

// The queries: the selection with the training flag, then one GROUP BY per breakdown.
std::string Logbook::Queries(int first, int last) {
  const std::string period = "date BETWEEN " + std::to_string(first) + " AND " +
                             std::to_string(last) + " AND deleted = 0";
  const std::string sums =
      "COUNT(*), SUM(miles), SUM(tr), SUM(tr * miles), SUM(tr * (h + m / 60.0 + s / 3600.0))";
  std::string sql = "CREATE TEMP TABLE r AS SELECT rides.*, substr(misc.name, 1, 1) = '!' AS tr "
                    "FROM rides LEFT JOIN misc ON misc.id = rides.type WHERE " + period + ";\n";
  sql += "SELECT " + sums + " FROM r;\n";
  sql += "SELECT SUM(m3), AVG(s3) FROM (SELECT 300 AS m3, 17.5 AS s3);\n";
  struct Query {
    const char* value;   // the value expression
    const char* filter;  // rides left out
    const char* names;   // table and column of the names, or none
  };
  const std::string hz = "((z1h * 60 + z1m + z1s / 60.0) + (z2h * 60 + z2m + z2s / 60.0))";
  const std::string hzAll = "(" + hz + " + (z3h * 60 + z3m + z3s / 60.0))";
  const std::string hzValue = hz + " * 100 / " + hzAll;
  for (const summary::Breakdown& b : summary::Breakdowns()) {
    if (!b.printed) continue;
    std::string value;
    std::string filter = "1";
    const std::string name(b.name);
    if (name == "Bike") value = "bike";
    else if (name == "Ride Type") value = "type";
    else if (name == "Grade") value = "grade";
    else if (name == "Hour Started")
      value = "CASE WHEN hour = 12 THEN (CASE WHEN ampm = 'P' THEN 12 ELSE 0 END) "
              "WHEN ampm = 'P' THEN hour + 12 ELSE hour END";
    else if (name == "Route") value = "route";
    else if (name == "Avg. Speed") value = "speed";
    else if (name == "Wind Speed") value = "wind", filter = "wind <> 0";
    else if (name == "Wind Direction") value = "winddir";
    else if (name == "Temperature") value = "temp", filter = "temp <> 0";
    else if (name == "Weather1") value = "w1";
    else if (name == "Intervals") value = "icount * ilen / 60";
    else if (name == "Heart Zone %") value = hzValue, filter = hzAll + " <> 0";
    else if (name == "% Drafting") value = "drafting", filter = "drafting <> 0";
    else if (name == "Riding Position") value = "position";
    else if (name == "Hours Sleep") value = "sleep";
    else if (name == "Day of Week") value = "dow";
    else if (name == "Avg. Power") value = "power", filter = "power <> 0";
    if (!b.bounds.empty()) {
      std::string c = "CASE";
      for (size_t k = 0; k + 1 < b.bounds.size(); ++k)
        c += " WHEN v <= " + std::to_string(b.bounds[k]) + " THEN " + std::to_string(k);
      c += " ELSE " + std::to_string(b.bounds.size() - 1) + " END";
      sql += "SELECT " + c + " AS k, " + sums + " FROM (SELECT *, " + value +
             " AS v FROM r WHERE " + filter + ") GROUP BY k ORDER BY k;\n";
      continue;
    }
    std::string join;
    if (b.list.file == "BIKE.DAT") join = "LEFT JOIN bike n ON n.id = g.v";
    else if (b.list.file == "ROUTE.DAT") join = "LEFT JOIN route n ON n.id = g.v";
    else if (b.list.file == "MISC.DAT") join = "LEFT JOIN misc n ON n.id = g.v";
    else if (b.list.file == "~VLTRLOG.DAT") join = "LEFT JOIN looks n ON n.id = g.v";
    sql += "SELECT g.*" + std::string(join.empty() ? "" : ", n.*") + " FROM (SELECT " + value +
           " AS v, " + sums + " FROM r WHERE " + filter + " GROUP BY v) g " + join +
           " ORDER BY g.v;\n";
  }
  return sql;
}

Logbook& Book() {
  static Logbook book;
  return book;
}

// Runs a program with its standard output into a file; its exit status.
int Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
          const fs::path& out) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) envText.emplace_back(*e);
  for (const auto& e : extraEnv) envText.push_back(e);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_RecapgenAnnualWholeProcess(benchmark::State& state) {
  Logbook& book = Book();
  fs::current_path(book.dir);
  const std::string keys =
      "VLTR_KEYS=\"13\" Enter \"" + std::to_string(kYear) + "\" Enter Enter Space Esc Esc";  // the pager, then the print question
  int status = 0;
  for (auto _ : state) {
    status = Spawn({(book.dir / "recapgen").string()}, {keys, "VLTR_SOUND=off"},
                   book.dir / "recapgen.out");
  }
  if (status != 0 || !fs::exists(book.dir / "13-1991.SUM"))
    state.SkipWithError("recapgen did not write 13-1991.SUM");
}
BENCHMARK(BM_RecapgenAnnualWholeProcess)->Unit(benchmark::kMillisecond);

void BM_SqliteAnnualWholeProcess(benchmark::State& state) {
  Logbook& book = Book();
  int status = 0;
  for (auto _ : state) {
    status = Spawn({"sqlite3", "-batch", book.Database().string(), ".read " + book.Script().string()},
                   {}, book.dir / "sqlite.out");
  }
  if (status != 0 || fs::file_size(book.dir / "sqlite.out") == 0)
    state.SkipWithError("sqlite3 did not run the queries");
}
BENCHMARK(BM_SqliteAnnualWholeProcess)->Unit(benchmark::kMillisecond);

// The compiling alone, in this process: the whole year (every ride), or March.
void BM_CompileInProcess(benchmark::State& state, int month) {
  Logbook& book = Book();
  fs::current_path(book.dir);
  long rides = 0;
  for (auto _ : state) {
    summary::SummaryRequest r;
    r.month = month;
    r.year = kYear;
    auto compiled = summary::CompileSummary(r);
    rides = compiled ? compiled->rides : -1;
    benchmark::DoNotOptimize(compiled);
  }
  if (month == summary::kAnnual ? rides != kRides : rides <= 0)
    state.SkipWithError("the rides of the period were not all summarised");
  state.counters["rides"] = static_cast<double>(rides);
}
BENCHMARK_CAPTURE(BM_CompileInProcess, Annual, summary::kAnnual)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompileInProcess, March, 3)->Unit(benchmark::kMillisecond);

// The same queries by the library in this process: the year on the table as it is, the
// month through the index on the date.
void BM_SqliteInProcess(benchmark::State& state, bool month) {
  Logbook& book = Book();
  std::ifstream in(month ? book.MonthScript() : book.Script());
  const std::string sql((std::istreambuf_iterator<char>(in)), {});
  const fs::path database = month ? book.MonthDatabase() : book.Database();
  long rows = 0;
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    rows = 0;
    sqlite3_exec(
        db, sql.c_str(), [](void* n, int, char**, char**) { return ++*static_cast<long*>(n), 0; },
        &rows, nullptr);
    sqlite3_close(db);
  }
  if (rows == 0) state.SkipWithError("the queries gave no rows");
}
BENCHMARK_CAPTURE(BM_SqliteInProcess, Annual, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SqliteInProcess, March, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
