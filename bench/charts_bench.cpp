// Drawing and encoding a 640 x 480 chart, and vlgrph as a whole process (headless, one
// key), beside the cost of starting any process at all.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "charts/chart.h"
#include "charts/graphics/image.h"
#include "charts/printout.h"
#include "charts/textchart.h"
#include "charts/vlgrph.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const charts::Font& EgaFont() {
  static charts::Font font = [] {
    auto f = charts::CompileFontText(Read(fs::path(VLTR_SOURCE_DIR) / "data/fonts/EGA.GFN.txt"));
    return f ? *f : charts::Font{};
  }();
  return font;
}

charts::ChartData Fixture(const std::string& name) {
  auto d = charts::ParseChartData(Read(fs::path(VLTR_SOURCE_DIR) / "tests/charts/fixtures" / name));
  return d ? *d : charts::ChartData{};
}

charts::ChartScreen Drawn(const charts::ChartData& d) {
  charts::ChartScreen cs;
  charts::SetUpScreen(cs, 8);
  cs.font = EgaFont();
  charts::DrawChart(cs, d);
  return cs;
}

void BM_DrawChart(benchmark::State& state, const char* fixture) {
  charts::ChartData d = Fixture(fixture);
  for (auto _ : state) {
    charts::ChartScreen cs = Drawn(d);
    benchmark::DoNotOptimize(cs.fb.pixels.data());
  }
}
BENCHMARK_CAPTURE(BM_DrawChart, bar1, "bar1.dat")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawChart, bar2, "bar2.dat")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawChart, pie, "pie.dat")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawChart, line, "line.dat")->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State& state) {
  const charts::ChartData data = Fixture("pie.dat");
  charts::ChartScreen cs = Drawn(data);
  for (auto _ : state) {
    std::string out;
    switch (state.range(0)) {
      case 0: benchmark::DoNotOptimize(charts::EncodePng(cs.fb).size()); break;
      case 1: benchmark::DoNotOptimize(charts::EncodeSixel(cs.fb).size()); break;
      case 2: benchmark::DoNotOptimize(charts::EncodeKitty(cs.fb).size()); break;
      case 3: benchmark::DoNotOptimize(charts::EncodeBlocks(cs.fb, 200, 60, true).size()); break;
      case 5: {  // the text chart of the same data and size, laid out and encoded
        const charts::TextGrid g = charts::LayoutTextChart(cs, data, 200, 60, {true});
        benchmark::DoNotOptimize(
            charts::EncodeTextGrid(g, charts::Palette(cs.fb), charts::ColourDepth::kTrue).size());
        break;
      }
      default: benchmark::DoNotOptimize(charts::HpStream(cs.fb, "150").size()); break;
    }
  }
  static const char* names[] = {"png", "sixel", "kitty", "blocks", "hp", "text chart"};
  state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_Encode)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

int Spawn(const std::string& path, const std::vector<std::string>& env) {
  std::vector<std::string> envStrings(env);
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string arg0 = path;
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// Baseline: a process that does nothing.
void BM_ProcessBaseline(benchmark::State& state) {
  for (auto _ : state) Spawn("/bin/true", {});
}
BENCHMARK(BM_ProcessBaseline)->Unit(benchmark::kMillisecond);

// vlgrph drawing the 640 x 480 chart, writing VLGRPH.PNG and returning on one key.
void BM_VlgrphProcess(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / ("vltr_charts_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(fs::path(VLTR_BIN_DIR) / "vlgrph", dir / "vlgrph", fs::copy_options::overwrite_existing);
  fs::remove(dir / "vltrlog");
  fs::create_symlink("/bin/true", dir / "vltrlog");
  std::vector<uint8_t> font = charts::FontImage(EgaFont());
  std::ofstream(dir / "EGA.GFN", std::ios::binary)
      .write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
  fs::copy_file(fs::path(VLTR_SOURCE_DIR) / "tests/charts/fixtures/bar1.dat", dir / "VLGRPH.DAT",
                fs::copy_options::overwrite_existing);
  fs::path previous = fs::current_path();
  fs::current_path(dir);
  for (auto _ : state)
    if (Spawn((dir / "vlgrph").string(), {"VLTR_KEYS=Esc", "VLTR_SOUND=off"}) != 0)
      state.SkipWithError("vlgrph failed");
  fs::current_path(previous);
  fs::remove_all(dir);
}
BENCHMARK(BM_VlgrphProcess)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
