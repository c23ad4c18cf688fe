#include "ridestudy/ride_study.h"

#include <cmath>
#include <cstdio>

namespace ridestudy {
namespace {

std::string Fixed(std::optional<double> v, int decimals) {
  if (!v) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, *v);
  return text;
}

}  // namespace

RideStudy StudyRide(const RideFields& fields, const Threshold& threshold, std::optional<Track> track) {
  RideStudy s;
  s.fields = fields;
  s.threshold = threshold;
  if (track) {
    const SecondGrid grid = MakeSecondGrid(*track);
    s.times = WorkOutTimes(*track);
    s.laps = LapTable(*track);
    s.figures = WorkOutPowerFigures(grid, threshold.power);
    s.load = WorkOutLoad(fields, threshold, &grid);
    s.track = std::move(track);
  } else {
    s.load = WorkOutLoad(fields, threshold);
  }
  return s;
}

std::vector<NamedFigure> FiguresOf(const RideStudy& s) {
  const auto& best = s.figures.bestPower;
  const bool kept = s.track.has_value();
  return {
      {"laps", kept ? std::to_string(s.laps.size()) : "", ""},
      {"moving_time_s", Fixed(s.times.movingSeconds, 0), "s"},
      {"elapsed_time_s", Fixed(s.times.elapsedSeconds, 0), "s"},
      {"np_w", Fixed(s.figures.normalizedPower, 1), "W"},
      {"if", Fixed(s.figures.intensity, 3), ""},
      {"tss", Fixed(s.figures.trainingStress, 1), ""},
      {"best_power_5s_w", Fixed(best[0], 1), "W"},
      {"best_power_1min_w", Fixed(best[1], 1), "W"},
      {"best_power_5min_w", Fixed(best[2], 1), "W"},
      {"best_power_20min_w", Fixed(best[3], 1), "W"},
      {"best_power_60min_w", Fixed(best[4], 1), "W"},
      {"best_hr_20min_bpm", Fixed(s.figures.bestHeartRate, 1), "bpm"},
      {"load", Fixed(s.load.source == LoadSource::kNone ? std::nullopt : std::optional(s.load.load), 1), ""},
      {"load_from", std::string(LoadSourceName(s.load.source)), ""},
  };
}

std::string ClockText(double seconds) {
  const long s = std::lround(std::max(0.0, seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

}  // namespace ridestudy
