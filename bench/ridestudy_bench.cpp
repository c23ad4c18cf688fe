// The ride study at its sizes: the load, fitness and fatigue of a full ride file (32,765
// rides, the file limit), in the library and as vltrlog --load whole, beside sqlite3 summing
// the same rows by day; and the view of a six-hour recording at one point a second (figures,
// laps, profiles, map; in text, and as the images a sixel or kitty terminal is sent), beside
// sqlite3 finding the same best efforts over the same points with window functions; and
// --load over a full file of which 1,000 rides have kept recordings, with and without the
// load figures kept beside them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>

#include "bench/ride_logbook.h"
#include "bench/run_process.h"
#include "bench/sqlite_rows.h"
#include "charts/graphics/image.h"
#include "mainlog/ride_rows.h"
#include "mainlog/ride_view_picture.h"
#include "records/record_file.h"
#include "ridestudy/fitness.h"
#include "ridestudy/logbook_loads.h"
#include "ridestudy/recording_shelf.h"
#include "ridestudy/ride_view.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRides = 32765;
constexpr int kSixHours = 6 * 3600;

struct Book {
  fs::path dir = benchbook::MakeRideLogbook(kRides);
  Book() { fs::current_path(dir); }
  ~Book() {
    std::error_code ec;
    fs::current_path("/", ec);
    fs::remove_all(dir, ec);
  }
};
Book& TheBook() {
  static Book b;
  return b;
}

void BM_LoadFitnessFatigueOfTheFullRideFile(benchmark::State& state) {
  TheBook();
  for (auto _ : state) {
    auto rides = records::ReadWholeFile("RIDE.DAT", records::ride::kLength);
    const auto loads = ridestudy::LoadsOfRides(*rides, ridestudy::Thresholds(), nullptr);
    int first = loads.front().serial, last = first;
    for (const auto& l : loads) first = std::min(first, l.serial), last = std::max(last, l.serial);
    const auto rows = ridestudy::FitnessByDay(ridestudy::DatedLoads(loads), first, last);
    benchmark::DoNotOptimize(rows.back().fitness);
  }
}
BENCHMARK(BM_LoadFitnessFatigueOfTheFullRideFile)->Unit(benchmark::kMillisecond);

// The list of rides as Alt-L opens it on the full file: every row named (bike, route, type)
// and put newest first; the loads of the first screenful worked out.
void BM_RideListOfTheFullRideFile(benchmark::State& state) {
  TheBook();
  for (auto _ : state) {
    auto rides = records::ReadWholeFile("RIDE.DAT", records::ride::kLength);
    const auto rows = mainlog::RideRows(*rides, mainlog::ReadRideNames(), nullptr);
    double load = 0;
    for (size_t i = 0; i < 21 && i < rows.size(); ++i)
      load += ridestudy::LoadOfRide(rides->Record(rows[i].record), ridestudy::Thresholds(), nullptr).load;
    benchmark::DoNotOptimize(load);
  }
}
BENCHMARK(BM_RideListOfTheFullRideFile)->Unit(benchmark::kMillisecond);

// The same rows in sqlite3 (every ride an hour, no effort: the same load each), summed by
// day in date order and carried through the same recurrences.
void BM_Sqlite3LoadByDayOfTheSameRows(benchmark::State& state) {
  sqlite3* db = benchbook::RidesTable(":memory:", "CREATE TABLE rides(date INTEGER, hours REAL, effort INTEGER);",
                                      "INSERT INTO rides VALUES(?, 1.0, 5);", kRides, [](sqlite3_stmt* st, int r) {
                                        sqlite3_bind_int(st, 1, benchbook::RowOf(r, kRides).date);
                                      });
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT date, SUM(hours * effort * effort * 100.0 / 49) FROM rides GROUP BY date ORDER BY date;",
                       -1, &st, nullptr);
    double fitness = 0, fatigue = 0;
    int day = -1;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const int d = sqlite3_column_int(st, 0);
      const double load = sqlite3_column_double(st, 1);
      for (; day >= 0 && day + 1 < d; ++day) fitness -= fitness / 42, fatigue -= fatigue / 7;
      fitness += (load - fitness) / 42, fatigue += (load - fatigue) / 7;
      day = d;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(fitness);
  }
  sqlite3_close(db);
}
BENCHMARK(BM_Sqlite3LoadByDayOfTheSameRows)->Unit(benchmark::kMillisecond);

// vltrlog --load --csv as the rider runs it, with its peak memory.
void BM_VltrlogLoadWhole(benchmark::State& state) {
  const Book& b = TheBook();
  long peak = 0;
  for (auto _ : state) {
    const int status = benchbook::RunProcess(
        {.dir = b.dir, .argv = {std::string(VLTR_BIN_DIR) + "/vltrlog", "--load", "--csv"}, .input = {}, .output = {}, .errors = {}, .env = {{"VLTR_TODAY", "12-31-2019"}}},
        peak);
    if (status != 0) state.SkipWithError("vltrlog --load failed");
  }
  state.counters["peak_kB"] = static_cast<double>(peak);
}
BENCHMARK(BM_VltrlogLoadWhole)->Unit(benchmark::kMillisecond)->Iterations(10);

// Six hours at one point a second: a loop of ten miles ridden around, with climbing, heart
// rate, cadence and power that vary, and a lap each hour.
const ridestudy::Track& SixHours() {
  static const ridestudy::Track track = [] {
    ridestudy::Track t;
    t.device = "bench";
    t.start = 1.7e9;
    double metres = 0;
    for (int s = 0; s < kSixHours; ++s) {
      ridestudy::TrackSample p;
      p.time = 1.7e9 + s;
      const double a = s / 600.0;
      p.latitude = 45 + 0.02 * std::sin(a);
      p.longitude = -122 + 0.03 * std::cos(a);
      p.speed = 7 + 2 * std::sin(s / 97.0);
      metres += *p.speed;
      p.distance = metres;
      p.altitude = 100 + 50 * std::sin(s / 900.0);
      p.heartRate = 140 + static_cast<int>(20 * std::sin(s / 300.0));
      p.cadence = 85 + static_cast<int>(10 * std::sin(s / 50.0));
      p.power = 200 + static_cast<int>(120 * std::sin(s / 40.0)) + (s % 1800 < 60 ? 300 : 0);
      t.samples.push_back(p);
    }
    for (int h = 0; h < 6; ++h) {
      ridestudy::TrackLap lap;
      lap.start = 1.7e9 + h * 3600;
      lap.timerTime = lap.elapsedTime = 3600;
      t.laps.push_back(lap);
    }
    return t;
  }();
  return track;
}

void BM_ViewOfASixHourRecording(benchmark::State& state) {
  const ridestudy::Track& track = SixHours();
  ridestudy::RideFields fields;
  fields.hours = 6;
  for (auto _ : state) {
    const auto study = ridestudy::StudyRide(fields, {250, 170}, track);
    const auto lines = ridestudy::RideViewLines(study, {.width = 78, .dots = ridestudy::Dots::kHalfBlocks, .plotRows = 5});
    benchmark::DoNotOptimize(lines.data());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["process_peak_kB"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_ViewOfASixHourRecording)->Unit(benchmark::kMillisecond);

// The same view on a terminal that shows images: the text without the plots, and the
// profiles and the map drawn and encoded as the terminal is sent them.
void BM_ImageViewOfASixHourRecording(benchmark::State& state, charts::ImageKind kind) {
  const ridestudy::Track& track = SixHours();
  ridestudy::RideFields fields;
  fields.hours = 6;
  auto font = charts::LoadFontFile(std::string(VLTR_SHARE_DIR) + "/EGA.GFN");
  if (!font) return state.SkipWithError(font.message().c_str());
  size_t bytes = 0;
  for (auto _ : state) {
    const auto study = ridestudy::StudyRide(fields, {250, 170}, track);
    const auto lines = ridestudy::RideViewLines(study, {.width = 78, .dots = ridestudy::Dots::kHalfBlocks, .plotRows = 0});
    benchmark::DoNotOptimize(lines.data());
    bytes = 0;
    for (auto which : {mainlog::RidePicture::kProfiles, mainlog::RidePicture::kMap}) {
      const charts::Framebuffer fb = mainlog::DrawRidePicture(*study.track, which, *font);
      bytes += (kind == charts::ImageKind::kSixel ? charts::EncodeSixel(fb) : charts::EncodeKitty(fb, 23)).size();
    }
  }
  state.counters["image_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_ImageViewOfASixHourRecording, sixel, charts::ImageKind::kSixel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImageViewOfASixHourRecording, kitty, charts::ImageKind::kKitty)->Unit(benchmark::kMillisecond);

// The five best mean powers of the same points in sqlite3: a rolling mean of each window by
// a window function, and its highest.
void BM_Sqlite3BestEffortsOfTheSamePoints(benchmark::State& state) {
  const ridestudy::Track& track = SixHours();
  sqlite3* db = benchbook::RidesTable(":memory:", "CREATE TABLE points(t INTEGER PRIMARY KEY, power INTEGER);",
                                      "INSERT INTO points VALUES(?, ?);", kSixHours, [&](sqlite3_stmt* st, int r) {
                                        sqlite3_bind_int(st, 1, r);
                                        sqlite3_bind_int(st, 2, *track.samples[static_cast<size_t>(r - 1)].power);
                                      });
  for (auto _ : state) {
    double sum = 0;
    for (int w : ridestudy::kBestPowerWindows) {
      const std::string sql = "SELECT MAX(m) FROM (SELECT AVG(power) OVER (ORDER BY t ROWS BETWEEN " +
                              std::to_string(w - 1) + " PRECEDING AND CURRENT ROW) AS m, ROW_NUMBER() OVER (ORDER BY t) AS n FROM points) WHERE n >= " +
                              std::to_string(w) + ";";
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
      if (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_double(st, 0);
      sqlite3_finalize(st);
    }
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(db);
}
BENCHMARK(BM_Sqlite3BestEffortsOfTheSamePoints)->Unit(benchmark::kMillisecond);

// The first `hours` of the six as a TCX recording.
std::string TcxOf(int hours) {
  std::string tcx =
      "<?xml version=\"1.0\"?>\n<TrainingCenterDatabase xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\">"
      "<Activities><Activity Sport=\"Biking\"><Id>2026-06-01T08:00:00Z</Id>";
  const ridestudy::Track& t = SixHours();
  char line[512];
  for (int h = 0; h < hours; ++h) {
    std::snprintf(line, sizeof line, "<Lap StartTime=\"2026-06-01T%02d:00:00Z\"><TotalTimeSeconds>3600</TotalTimeSeconds><Track>", 8 + h);
    tcx += line;
    for (int s = h * 3600; s < (h + 1) * 3600; ++s) {
      const ridestudy::TrackSample& p = t.samples[static_cast<size_t>(s)];
      std::snprintf(line, sizeof line,
                    "<Trackpoint><Time>2026-06-01T%02d:%02d:%02dZ</Time><Position><LatitudeDegrees>%.7f</LatitudeDegrees>"
                    "<LongitudeDegrees>%.7f</LongitudeDegrees></Position><AltitudeMeters>%.1f</AltitudeMeters>"
                    "<DistanceMeters>%.1f</DistanceMeters><HeartRateBpm><Value>%d</Value></HeartRateBpm><Cadence>%d</Cadence>"
                    "<Extensions><TPX xmlns=\"http://www.garmin.com/xmlschemas/ActivityExtension/v2\"><Speed>%.2f</Speed>"
                    "<Watts>%d</Watts></TPX></Extensions></Trackpoint>\n",
                    8 + s / 3600, s / 60 % 60, s % 60, *p.latitude, *p.longitude, *p.altitude, *p.distance, *p.heartRate,
                    *p.cadence, *p.speed, *p.power);
      tcx += line;
    }
    tcx += "</Track></Lap>";
  }
  tcx += "</Activity></Activities></TrainingCenterDatabase>\n";
  return tcx;
}

// The first `hours` of the six as a recording of the format ("tcx", written here; "fit",
// written by bench/ridestudy_bench.mjs with the FIT SDK, six hours), imported into a logbook
// of its own (outside the timing): the logbook's folder.
fs::path KeptRecordingLogbook(const std::string& format, int hours = 6) {
  char tmpl[] = "/tmp/vltr-bench-six-XXXXXX";
  const fs::path d = mkdtemp(tmpl);
  const std::string bin = VLTR_BIN_DIR;
  long peak = 0;
  benchbook::RunProcess({.dir = d, .argv = {bin + "/vltrlog", "--init", (d / "log").string()}, .input = {},
                         .output = {}, .errors = {}, .env = {}}, peak);
  std::ofstream(d / "six.tcx") << TcxOf(hours);
  if (format == "fit") {
    const std::string source = VLTR_SOURCE_DIR;
    const std::string make = "node '" + source + "/bench/ridestudy_bench.mjs' '" + source +
                             "/tests/import/node_modules/@garmin/fitsdk' '" + (d / "six.fit").string() + "'";
    if (std::system(make.c_str()) != 0) return {};
  }
  benchbook::RunProcess({.dir = d / "log", .argv = {bin + "/vltrlog", "--import", "--quiet", (d / ("six." + format)).string()},
                         .input = {}, .output = {}, .errors = {}, .env = {{"TZ", "UTC"}}}, peak);
  return d / "log";
}

// vltrlog --ride of that day as the rider runs it: the kept recording found, decompressed and
// decoded, studied and printed; with its peak memory.
void VltrlogRideOfAKeptSixHourRecording(benchmark::State& state, const std::string& format) {
  const fs::path log = KeptRecordingLogbook(format);
  if (log.empty()) return state.SkipWithError("the recording could not be made (node)");
  const std::string out = (log / "view.txt").string();
  long peak = 0;
  for (auto _ : state) {
    const int status = benchbook::RunProcess({.dir = log, .argv = {std::string(VLTR_BIN_DIR) + "/vltrlog", "--ride", "06-01-2026"},
                                              .input = {}, .output = out, .errors = {}, .env = {{"TZ", "UTC"}}},
                                             peak);
    if (status != 0) state.SkipWithError("vltrlog --ride failed");
  }
  std::ifstream view(out);
  const std::string text((std::istreambuf_iterator<char>(view)), std::istreambuf_iterator<char>());
  if (text.find("Lap     Time") == std::string::npos || text.find("No recording") != std::string::npos)
    state.SkipWithError("the recording was not kept or not read");
  state.counters["peak_kB"] = static_cast<double>(peak);
  std::error_code ec;
  fs::remove_all(log.parent_path(), ec);
}
BENCHMARK_CAPTURE(VltrlogRideOfAKeptSixHourRecording, fit, "fit")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(VltrlogRideOfAKeptSixHourRecording, tcx, "tcx")->Unit(benchmark::kMillisecond)->Iterations(10);

constexpr int kKeptRides = 1000;

// The full ride file of which 1,000 rides (every 32nd) have a kept recording of an hour at
// one point a second with power and heart rate: one recording, imported by vltrlog, kept
// once (the import keeps the same bytes once) and named by each ride's catalogue entry,
// with the load figures the import kept beside it or (as a logbook kept before them) without.
fs::path KeptRidesLogbook(bool figures) {
  const fs::path one = KeptRecordingLogbook("tcx", 1);
  std::ifstream in(one / "TRACKS" / "CATALOG.TXT", std::ios::binary);
  std::string header, entry;
  std::getline(in, header);
  std::getline(in, entry);
  if (!entry.empty() && entry.back() == '\r') entry.pop_back();
  // "serial hour A|P miles seconds" of the ride, then "activity start file [figures]".
  size_t at = 0;
  for (int w = 0; w < 5 && at != std::string::npos; ++w) at = entry.find(' ', at + 1);
  if (at == std::string::npos) return {};
  std::string recording = entry.substr(at);
  if (const size_t mark = recording.find(" L"); !figures && mark != std::string::npos) recording.resize(mark);
  const fs::path dir = benchbook::MakeRideLogbook(kRides);
  fs::copy(one / "TRACKS", dir / "TRACKS", fs::copy_options::recursive);
  std::error_code ec;
  fs::remove_all(one.parent_path(), ec);
  const auto rides = records::ReadWholeFile((dir / "RIDE.DAT").string(), records::ride::kLength);
  std::string catalogue = header + "\n";
  char line[96];
  for (int k = 1; k <= kKeptRides; ++k) {
    const ridestudy::RideKey key = ridestudy::KeyOfRide(rides->Record(32L * k));
    std::snprintf(line, sizeof line, "%d %d %c %.2f %d", key.dateSerial, key.startHour, key.amPm, key.miles, key.rideSeconds);
    catalogue += line + recording + "\r\n";
  }
  std::ofstream(dir / "TRACKS" / "CATALOG.TXT", std::ios::binary) << catalogue;
  // Thresholds, so that the recordings' power gives the kept rides their loads.
  std::ofstream(dir / "THRESHLD.TXT", std::ios::binary) << "01-01-1900 250 165\r\n";
  return dir;
}

// vltrlog --load --csv over that logbook: each kept ride's load from its kept figures, or
// (without them) from its recording read and decoded.
void VltrlogLoadOverKeptRecordings(benchmark::State& state, bool figures) {
  const fs::path dir = KeptRidesLogbook(figures);
  if (dir.empty()) return state.SkipWithError("the recording was not kept");
  const std::string out = (dir / "load.csv").string();
  long peak = 0;
  for (auto _ : state) {
    const int status = benchbook::RunProcess(
        {.dir = dir, .argv = {std::string(VLTR_BIN_DIR) + "/vltrlog", "--load", "--csv"}, .input = {}, .output = out, .errors = {},
         .env = {{"VLTR_TODAY", "12-31-2019"}, {"TZ", "UTC"}}},
        peak);
    if (status != 0) state.SkipWithError("vltrlog --load failed");
  }
  state.counters["peak_kB"] = static_cast<double>(peak);
  // Both ways give the same loads (the first run's kept for the second).
  static std::string first;
  std::ifstream csv(out);
  const std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
  if (first.empty()) first = text;
  else if (text != first) state.SkipWithError("the loads from the kept figures and from the recordings differ");
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK_CAPTURE(VltrlogLoadOverKeptRecordings, figures_kept, true)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(VltrlogLoadOverKeptRecordings, recordings_read, false)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
