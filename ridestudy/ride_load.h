#pragma once
// A ride's training load, worked out the best way its data allows: from power where its
// recording has power and a threshold power holds on its day; else from heart rate against
// the threshold heart rate (the recording's points, the ride's average heart rate, or its
// times in the easy, aerobic and hard heart zones);
// else from its ride time and effort, scaled so that an hour at threshold effort is 100.
#include <optional>
#include <string_view>

#include "records/codec.h"
#include "ridestudy/power_figures.h"
#include "ridestudy/thresholds.h"

namespace ridestudy {

enum class LoadSource { kNone, kPower, kHeartRatePoints, kHeartRateAverage, kHeartZones, kEffort };

// How the load was worked out, in the view's and the list's words.
std::string_view LoadSourceName(LoadSource source);
// The same in one letter for the list's narrow column ("P", "H", "h", "Z", "E", blank).
char LoadSourceLetter(LoadSource source);

struct RideLoad {
  double load = 0;
  LoadSource source = LoadSource::kNone;
};

// What the load needs of a ride record.
struct RideFields {
  int serial = 0;          // the ride's day
  double hours = 0;        // ride time
  std::optional<int> avgHeartRate;
  std::optional<int> effort;  // 1 to 9
  double zoneHours[3] = {0, 0, 0};  // easy, aerobic, hard
};

// The heart rate of each zone against the threshold heart rate, for a ride that has its
// zone times but no average: easy, aerobic and hard.
inline constexpr double kZoneIntensity[3] = {0.65, 0.8, 0.95};
RideFields ReadRideFields(const records::RecordView& ride);

// Effort 7 of 9 is riding at threshold; a ride without an effort counts as 5 (steady).
inline constexpr int kThresholdEffort = 7, kUnstatedEffort = 5;

// What the load needs of a ride's recording, before any threshold (thresholds change with
// their days): worked out once when the recording is kept, so the loads of a long log read
// no recording.
struct LoadFigures {
  int seconds = 0;                             // of the one-second grid
  std::optional<double> normalizedPower;       // none without power or under 30 s of it
  std::optional<long long> heartRateSquares;   // bpm squared over the seconds with one
  bool operator==(const LoadFigures&) const = default;
};
LoadFigures LoadFiguresOf(const SecondGrid& grid);

// A ride with no time has no load. figures are the ride's recording's when one is kept.
RideLoad WorkOutLoad(const RideFields& ride, const Threshold& threshold, const LoadFigures* figures);
RideLoad WorkOutLoad(const RideFields& ride, const Threshold& threshold, const SecondGrid* grid);
// A ride without a kept recording.
RideLoad WorkOutLoad(const RideFields& ride, const Threshold& threshold);

}  // namespace ridestudy
