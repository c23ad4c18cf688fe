// vltrlog --export RIDE of a ride file of 32,765 records (the file limit) into a file, whole
// process, beside sqlite3 -csv writing the same columns of the same rows from a table. The
// rides are the sample logbook's, repeated to the limit, so every field holds what a rider's
// would. VLTR_BENCH_VLTRLOG=PATH runs another vltrlog (an older build) the same way.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/run_process.h"
#include "export/csv_export.h"
#include "records/codec.h"
#include "records/installed.h"
#include "records/record_file.h"

namespace {

namespace fs = std::filesystem;
namespace ride = records::ride;

constexpr int kRides = 32765;

std::string Vltrlog() {
  const char* other = std::getenv("VLTR_BENCH_VLTRLOG");
  return other && *other ? other : std::string(VLTR_BIN_DIR) + "/vltrlog";
}

// Runs argv in dir with stdout into `out` (or /dev/null); its exit status, its peak memory.
int RunIn(const fs::path& dir, const std::vector<std::string>& argv, const std::string& out, long& peakKb) {
  return benchbook::RunProcess({dir, argv, "", out, "", {}}, peakKb);
}

// The column type sqlite3 stores a field of the ride form as.
const char* SqlType(const records::Field& f) {
  switch (f.stored()) {
    case records::Storage::kSingle:
    case records::Storage::kDouble: return "REAL";
    case records::Storage::kInt16:
      return f.kind == records::Kind::kInteger ? "INTEGER" : "TEXT";  // dates and choices as text
    case records::Storage::kText: break;
  }
  return "TEXT";
}

size_t Lines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  size_t n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

// The sample logbook with its rides repeated to the limit, and rides.db: the same rows as
// vltrlog exports them, in a table of the ride form's columns.
struct Book {
  fs::path dir;
  Book() {
    char tmpl[] = "/tmp/vltr-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    const std::string init = "VLTR_TODAY=06-15-2026 '" + std::string(VLTR_BIN_DIR) + "/vltrlog' --init --sample '" +
                             dir.string() + "/log' >/dev/null";
    if (std::system(init.c_str()) != 0) return;
    dir /= "log";
    std::ifstream in(dir / "RIDE.DAT", std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(in)), {});
    std::string all;
    all.reserve(static_cast<size_t>(kRides) * ride::kLength);
    for (size_t at = 0; all.size() < static_cast<size_t>(kRides) * ride::kLength; at = (at + ride::kLength) % sample.size())
      all.append(sample, at, ride::kLength);
    std::ofstream(dir / "RIDE.DAT", std::ios::binary) << all;
    long peak = 0;
    RunIn(dir, {std::string(VLTR_BIN_DIR) + "/vltrlog", "--export", "RIDE", "--output", "seed.csv"}, "", peak);
    std::string create = "CREATE TABLE rides(";
    for (size_t i = 0; i < ride::kLayout.fields.size(); ++i)
      create += std::string(i ? ", " : "") + std::string(ride::kLayout.fields[i].Name()) + " " + SqlType(ride::kLayout.fields[i]);
    std::ofstream(dir / "load.sql") << create << ");\n.import --csv --skip 1 seed.csv rides\n";
    std::system(("cd '" + dir.string() + "' && sqlite3 rides.db < load.sql").c_str());
  }
  ~Book() { fs::remove_all(dir.parent_path()); }
};

Book& TheBook() {
  static Book book;
  return book;
}

void BM_VltrlogExportRide(benchmark::State& state) {
  Book& book = TheBook();
  long peak = 0;
  int status = -1;
  for (auto _ : state) status = RunIn(book.dir, {Vltrlog(), "--export", "RIDE", "--output", "out.csv"}, "", peak);
  if (status != 0 || Lines(book.dir / "out.csv") != kRides + 1u) state.SkipWithError("vltrlog did not export every ride");
  state.counters["peak_kB"] = static_cast<double>(peak);
  state.counters["output_kB"] = static_cast<double>(fs::file_size(book.dir / "out.csv")) / 1024;
}
BENCHMARK(BM_VltrlogExportRide)->Unit(benchmark::kMillisecond);

void BM_Sqlite3CsvSameColumns(benchmark::State& state) {
  Book& book = TheBook();
  long peak = 0;
  int status = -1;
  const std::string out = (book.dir / "sqlite.csv").string();
  for (auto _ : state) status = RunIn(book.dir, {"sqlite3", "-csv", "-header", "rides.db", "SELECT * FROM rides;"}, out, peak);
  if (status != 0 || Lines(out) != kRides + 1u) state.SkipWithError("sqlite3 did not write every ride");
  state.counters["peak_kB"] = static_cast<double>(peak);
  state.counters["output_kB"] = static_cast<double>(fs::file_size(out)) / 1024;
}
BENCHMARK(BM_Sqlite3CsvSameColumns)->Unit(benchmark::kMillisecond);

// The same export inside this process, into nothing: the rows' formatting without the
// program's start and the output file, beside its floor, one pass over the ride file.
void BM_ExportCsvInProcess(benchmark::State& state) {
  fs::current_path(TheBook().dir);
  long rows = 0;
  for (auto _ : state) {
    auto done = csvexport::ExportCsv("RIDE", [](std::string_view piece) -> services::Result<void> {
      benchmark::DoNotOptimize(piece.data());
      return {};
    });
    rows = done ? done->rows : -1;
  }
  if (rows != kRides) state.SkipWithError("the export did not write every ride");
}
BENCHMARK(BM_ExportCsvInProcess)->Unit(benchmark::kMillisecond);

void BM_ReadRideFileInProcess(benchmark::State& state) {
  fs::current_path(TheBook().dir);
  long count = 0;
  for (auto _ : state) {
    // Each record's status byte looked at, so every page of the file is.
    auto all = records::ReadWholeFile("RIDE.DAT", ride::kLength);
    count = all ? 0 : -1;
    if (all)
      for (long r = 1; r <= all->Count(); ++r) count += all->Record(r).Deleted() ? 0 : 1;
    benchmark::DoNotOptimize(count);
  }
  if (count != kRides) state.SkipWithError("the ride file was not read whole");
}
BENCHMARK(BM_ReadRideFileInProcess)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
