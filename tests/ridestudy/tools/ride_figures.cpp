// The study's figures of a recording's first activity as JSON, for the comparison with the
// figures worked out from the FIT SDK's records: {"seconds": N, "best_power": [5 s, 1, 5,
// 20, 60 min], "best_hr_20min": x, "np": x}, null where there is none.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "import/recording.h"
#include "ridestudy/power_figures.h"

namespace {

std::string Json(const std::optional<double>& v) {
  if (!v) return "null";
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", *v);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ride_figures FILE.fit\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const rideimport::Recording rec = rideimport::ReadRecording("fit", bytes);
  if (!rec.error.empty() || rec.activities.empty()) {
    std::fprintf(stderr, "ride_figures: %s\n", rec.error.empty() ? "no activity" : rec.error.c_str());
    return 1;
  }
  ridestudy::Track track;
  for (const rideimport::TrackPoint& p : rec.activities.front().points) {
    ridestudy::TrackSample s;
    s.time = p.time;
    s.power = p.power;
    s.heartRate = p.heartRate;
    track.samples.push_back(s);
  }
  const ridestudy::SecondGrid grid = ridestudy::MakeSecondGrid(track);
  const ridestudy::PowerFigures f = ridestudy::WorkOutPowerFigures(grid, std::nullopt);
  std::string best;
  for (const auto& b : f.bestPower) best += (best.empty() ? "" : ", ") + Json(b);
  std::printf("{\"seconds\": %d, \"best_power\": [%s], \"best_hr_20min\": %s, \"np\": %s}\n", grid.seconds,
              best.c_str(), Json(f.bestHeartRate).c_str(), Json(f.normalizedPower).c_str());
  return 0;
}
