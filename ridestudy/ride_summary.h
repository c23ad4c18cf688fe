#pragma once
// What the view tells first of a recording: its times and its laps, in the log's units
// (miles, miles per hour, feet).
#include <optional>
#include <string>
#include <vector>

#include "ridestudy/track.h"

namespace ridestudy {

inline constexpr double kMetresPerMile = 1609.344;
inline constexpr double kFeetPerMetre = 3.2808399;

struct LapRow {
  double seconds = 0;  // the timer's time, else the lap's elapsed time
  std::optional<double> miles, mph, climbFeet;
  std::optional<int> heartRate, power, cadence;
};

struct RideTimes {
  std::optional<double> movingSeconds, elapsedSeconds;
};

// Moving time: the device's timer, else the seconds between records at least 1 mph apart
// in speed (a gap over 10 s counts as a stop). Elapsed: the device's, else first to last.
RideTimes WorkOutTimes(const Track& track);

// The laps the device marked; a recording without laps is one lap, worked out from its
// records.
std::vector<LapRow> LapTable(const Track& track);

}  // namespace ridestudy
