#pragma once
// One ride studied: what its fields give and, with its kept recording, the times, laps and
// power figures of the recording.
#include <optional>
#include <string>
#include <vector>

#include "ridestudy/power_figures.h"
#include "ridestudy/ride_load.h"
#include "ridestudy/ride_summary.h"
#include "ridestudy/thresholds.h"
#include "ridestudy/track.h"

namespace ridestudy {

struct RideStudy {
  RideFields fields;
  Threshold threshold;  // of the ride's day
  RideLoad load;
  std::optional<Track> track;  // none: no recording is kept
  RideTimes times;
  std::vector<LapRow> laps;
  PowerFigures figures;
};

RideStudy StudyRide(const RideFields& fields, const Threshold& threshold, std::optional<Track> track);

// The figures by name, as `vltrlog --ride --csv` writes them: name, value (empty where the
// recording lacks the channel), unit.
struct NamedFigure {
  std::string name, value, unit;
};
std::vector<NamedFigure> FiguresOf(const RideStudy& study);

// "1:05:09" of seconds.
std::string ClockText(double seconds);

}  // namespace ridestudy
