#include "ridestudy/ride_summary.h"

#include <algorithm>

namespace ridestudy {
namespace {

constexpr double kMovingSpeed = kMetresPerMile / 3600;  // 1 mph in metres per second
constexpr double kLongestGap = 10;

template <class T>
std::optional<int> RoundedMean(double sum, int n) {
  if (n == 0) return std::nullopt;
  return static_cast<int>(sum / n + 0.5);
}

// The one lap of a recording whose device marked none.
LapRow WholeRideLap(const Track& t, const RideTimes& times) {
  LapRow lap;
  lap.seconds = times.movingSeconds.value_or(times.elapsedSeconds.value_or(0));
  std::optional<double> metres = t.distance;
  double hr = 0, power = 0, cadence = 0, climb = 0;
  int nHr = 0, nPower = 0, nCadence = 0;
  std::optional<double> lastAltitude;
  for (const TrackSample& s : t.samples) {
    if (s.heartRate) hr += *s.heartRate, ++nHr;
    if (s.power) power += *s.power, ++nPower;
    if (s.cadence) cadence += *s.cadence, ++nCadence;
    if (!metres && s.distance) metres = s.distance;
    if (s.distance && metres && *s.distance > *metres) metres = s.distance;
    if (s.altitude) {
      if (lastAltitude && *s.altitude > *lastAltitude) climb += *s.altitude - *lastAltitude;
      lastAltitude = s.altitude;
    }
  }
  if (metres) lap.miles = *metres / kMetresPerMile;
  if (lap.miles && lap.seconds > 0) lap.mph = *lap.miles / (lap.seconds / 3600);
  if (lastAltitude) lap.climbFeet = climb * kFeetPerMetre;
  lap.heartRate = RoundedMean<int>(hr, nHr);
  lap.power = RoundedMean<int>(power, nPower);
  lap.cadence = RoundedMean<int>(cadence, nCadence);
  return lap;
}

}  // namespace

RideTimes WorkOutTimes(const Track& t) {
  RideTimes times;
  times.elapsedSeconds = t.elapsedTime;
  times.movingSeconds = t.timerTime;
  if (!t.samples.empty() && !times.elapsedSeconds)
    times.elapsedSeconds = t.samples.back().time - t.samples.front().time;
  if (!times.movingSeconds && t.samples.size() > 1) {
    double moving = 0;
    bool anySpeed = false;
    for (size_t i = 1; i < t.samples.size(); ++i) {
      const TrackSample& a = t.samples[i - 1];
      const TrackSample& b = t.samples[i];
      const double gap = b.time - a.time;
      if (gap <= 0 || gap > kLongestGap) continue;
      std::optional<double> speed = b.speed;
      if (!speed && a.distance && b.distance) speed = (*b.distance - *a.distance) / gap;
      if (!speed) continue;
      anySpeed = true;
      if (*speed >= kMovingSpeed) moving += gap;
    }
    if (anySpeed) times.movingSeconds = moving;
  }
  return times;
}

std::vector<LapRow> LapTable(const Track& t) {
  std::vector<LapRow> rows;
  if (t.laps.empty()) {
    if (!t.samples.empty() || t.distance) rows.push_back(WholeRideLap(t, WorkOutTimes(t)));
    return rows;
  }
  for (const TrackLap& l : t.laps) {
    LapRow r;
    r.seconds = l.timerTime.value_or(l.elapsedTime.value_or(0));
    if (l.distance) r.miles = *l.distance / kMetresPerMile;
    if (l.avgSpeed) r.mph = *l.avgSpeed * 3600 / kMetresPerMile;
    else if (r.miles && r.seconds > 0) r.mph = *r.miles / (r.seconds / 3600);
    if (l.ascent) r.climbFeet = *l.ascent * kFeetPerMetre;
    r.heartRate = l.avgHeartRate;
    r.power = l.avgPower;
    r.cadence = l.avgCadence;
    rows.push_back(r);
  }
  return rows;
}

}  // namespace ridestudy
