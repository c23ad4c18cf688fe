// vltrlog --import, the whole process into a new logbook: 200 FIT recordings (the sample
// recordings of tests/import/data, copied with their dates shifted by whole days) from a
// folder, and a training site's bulk export of 1,000 of them (gzipped members and an
// activities.csv) from its zip. Beside each the FIT protocol's JavaScript SDK decoding the
// same recordings in one node process (bench/import_bench.mjs; the SDK is installed by
// tools/install-deps.sh into tests/import/node_modules). The recordings are made by
// bench/import_bench.py. The export once more on one core and on four, side by side.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/run_process.h"

namespace {

namespace fs = std::filesystem;

const std::string kSource = VLTR_SOURCE_DIR;
const std::string kSdk = kSource + "/tests/import/node_modules/@garmin/fitsdk";

struct Recordings {
  fs::path dir;
  explicit Recordings(int count) {
    dir = fs::temp_directory_path() / ("vltr-import-bench-" + std::to_string(getpid()) + "-" + std::to_string(count));
    fs::create_directories(dir);
    const std::string make = "python3 '" + kSource + "/bench/import_bench.py' '" + kSource +
                             "/tests/import/data' '" + dir.string() + "' " + std::to_string(count);
    if (std::system(make.c_str()) != 0) dir.clear();
  }
  ~Recordings() {
    if (!dir.empty()) fs::remove_all(dir);
  }
};

// Made once for the run, removed at its end.
Recordings& RecordingsOf(int count) {
  static std::map<int, std::unique_ptr<Recordings>> made;
  auto& r = made[count];
  if (!r) r = std::make_unique<Recordings>(count);
  return *r;
}

// Runs a program; its exit status, and its peak memory in kB.
int Run(const fs::path& dir, const std::vector<std::string>& argv, long& peakKb) {
  return benchbook::RunProcess({dir, argv, "", "", "", {{"TZ", "UTC"}}}, peakKb);
}

// A new logbook for each import, made while the clock is stopped.
fs::path NewLogbook(const Recordings& r) {
  const fs::path book = r.dir / "book";
  fs::remove_all(book);
  long peak = 0;
  Run(r.dir, {std::string(VLTR_BIN_DIR) + "/vltrlog", "--init", book.string()}, peak);
  return book;
}

void Import(benchmark::State& state, const std::string& what, const std::vector<std::string>& on = {}) {
  Recordings& r = RecordingsOf(static_cast<int>(state.range(0)));
  if (r.dir.empty()) return state.SkipWithError("the recordings could not be made (python3)");
  long peak = 0;
  int status = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path book = NewLogbook(r);
    state.ResumeTiming();
    std::vector<std::string> argv = on;
    for (std::string a : {std::string(VLTR_BIN_DIR) + "/vltrlog", std::string("--import"), std::string("--quiet"),
                          (r.dir / what).string()})
      argv.push_back(a);
    status = Run(book, argv, peak);
  }
  const auto rides = fs::file_size(r.dir / "book" / "RIDE.DAT") / 280;
  if (status != 0 || rides != static_cast<uintmax_t>(state.range(0))) state.SkipWithError("not every ride was imported");
  state.counters["rides"] = static_cast<double>(rides);
  state.counters["peak_kB"] = static_cast<double>(peak);
}

void Sdk(benchmark::State& state) {
  Recordings& r = RecordingsOf(static_cast<int>(state.range(0)));
  if (r.dir.empty()) return state.SkipWithError("the recordings could not be made (python3)");
  if (!fs::exists(kSdk)) return state.SkipWithError("the FIT SDK is not installed (tools/install-deps.sh)");
  long peak = 0;
  int status = 0;
  for (auto _ : state) status = Run(r.dir, {"node", kSource + "/bench/import_bench.mjs", kSdk, (r.dir / "fit").string()}, peak);
  if (status != 0) state.SkipWithError("the SDK did not decode the recordings");
  state.counters["peak_kB"] = static_cast<double>(peak);
}

void BM_Import200FitFiles(benchmark::State& state) { Import(state, "fit"); }
BENCHMARK(BM_Import200FitFiles)->Arg(200)->Unit(benchmark::kMillisecond);
void BM_SdkDecodes200FitFiles(benchmark::State& state) { Sdk(state); }
BENCHMARK(BM_SdkDecodes200FitFiles)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ImportExportOf1000(benchmark::State& state) { Import(state, "export.zip"); }
BENCHMARK(BM_ImportExportOf1000)->Arg(1000)->Unit(benchmark::kMillisecond);
void BM_SdkDecodes1000Members(benchmark::State& state) { Sdk(state); }
BENCHMARK(BM_SdkDecodes1000Members)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same export decoded on one core and on four (the process's cores narrowed by
// taskset), the rides stored in file order either way.
void BM_ImportExportOf1000OnOneCore(benchmark::State& state) { Import(state, "export.zip", {"taskset", "-c", "0"}); }
BENCHMARK(BM_ImportExportOf1000OnOneCore)->Arg(1000)->Unit(benchmark::kMillisecond);
void BM_ImportExportOf1000OnFourCores(benchmark::State& state) { Import(state, "export.zip", {"taskset", "-c", "0-3"}); }
BENCHMARK(BM_ImportExportOf1000OnFourCores)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
