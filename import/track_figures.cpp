#include "import/track_figures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rideimport {
namespace {

// Altitude changes smaller than this are taken as the recorder's noise, not as climbing.
constexpr double kClimbStep = 2.0;
// The fastest speed is taken over at least this many seconds, so that one jumpy position
// does not make a record.
constexpr double kSpeedWindow = 10.0;

template <class T, class Get>
void Averages(const std::vector<TrackPoint>& pts, Get get, bool skipZero, std::optional<T>& avg,
              std::optional<T>& max) {
  double sum = 0;
  long n = 0;
  T best{};
  bool any = false;
  for (const TrackPoint& p : pts) {
    auto v = get(p);
    if (!v) continue;
    if (!any || *v > best) best = *v;
    any = true;
    if (skipZero && *v == 0) continue;
    sum += *v;
    ++n;
  }
  if (!avg && n > 0) avg = static_cast<T>(std::lround(sum / n));
  if (!max && any) max = best;
}

}  // namespace

std::optional<double> SegmentDistance(const TrackPoint& a, const TrackPoint& b) {
  if (a.distance && b.distance) return *b.distance - *a.distance;
  if (a.latitude && a.longitude && b.latitude && b.longitude)
    return Haversine(*a.latitude, *a.longitude, *b.latitude, *b.longitude);
  return std::nullopt;
}

std::optional<double> TrackDistance(const std::vector<TrackPoint>& pts) {
  std::optional<double> first, last;
  for (const TrackPoint& p : pts)
    if (p.distance) {
      if (!first) first = p.distance;
      last = p.distance;
    }
  if (last) return *last - *first;
  double sum = 0;
  const TrackPoint* prev = nullptr;
  for (const TrackPoint& p : pts) {
    if (!p.latitude || !p.longitude) continue;
    if (prev) sum += Haversine(*prev->latitude, *prev->longitude, *p.latitude, *p.longitude);
    prev = &p;
  }
  if (!prev) return std::nullopt;
  return sum;
}

void CompleteFromPoints(Activity& a) {
  const auto& pts = a.points;
  if (pts.empty()) return;
  if (!a.start) a.start = pts.front().time;
  // A track that ends before the timer's time is cut short: it tells no time with stops.
  const double span = pts.back().time - *a.start;
  if (!a.elapsedTime && span >= 0 && (!a.timerTime || span >= *a.timerTime)) a.elapsedTime = span;
  if (!a.timerTime) a.timerTime = a.elapsedTime;
  if (!a.distance) a.distance = TrackDistance(pts);
  if (!a.avgSpeed && a.distance && *a.timerTime > 0) a.avgSpeed = *a.distance / *a.timerTime;

  if (!a.maxSpeed) {
    std::optional<double> best;
    for (const TrackPoint& p : pts)
      if (p.speed && (!best || *p.speed > *best)) best = p.speed;
    if (!best) {
      // From the distance covered over a moving window of points.
      std::vector<double> along(pts.size(), 0);
      bool have = false;
      for (size_t i = 1; i < pts.size(); ++i) {
        auto d = SegmentDistance(pts[i - 1], pts[i]);
        along[i] = along[i - 1] + d.value_or(0);
        have = have || d.has_value();
      }
      size_t j = 0;
      for (size_t i = 1; have && i < pts.size(); ++i) {
        while (j < i && pts[i].time - pts[j + 1].time >= kSpeedWindow) ++j;
        const double dt = pts[i].time - pts[j].time;
        if (dt >= kSpeedWindow) {
          const double v = (along[i] - along[j]) / dt;
          if (!best || v > *best) best = v;
        }
      }
    }
    a.maxSpeed = best;
  }

  if (!a.ascent || !a.descent || !a.highPoint) {
    std::optional<double> ref, high;
    double up = 0, down = 0;
    for (const TrackPoint& p : pts) {
      if (!p.altitude) continue;
      if (!high || *p.altitude > *high) high = p.altitude;
      if (!ref) {
        ref = p.altitude;
        continue;
      }
      const double d = *p.altitude - *ref;
      if (d >= kClimbStep) up += d, ref = p.altitude;
      else if (d <= -kClimbStep) down -= d, ref = p.altitude;
    }
    if (ref) {
      if (!a.ascent) a.ascent = up;
      if (!a.descent) a.descent = down;
      if (!a.highPoint) a.highPoint = high;
    }
  }

  Averages<int>(pts, [](const TrackPoint& p) { return p.heartRate; }, false, a.avgHeartRate, a.maxHeartRate);
  Averages<int>(pts, [](const TrackPoint& p) { return p.cadence; }, true, a.avgCadence, a.maxCadence);
  Averages<int>(pts, [](const TrackPoint& p) { return p.power; }, false, a.avgPower, a.maxPower);
  bool positions = false;
  for (const TrackPoint& p : pts) positions = positions || p.latitude.has_value();
  if (!a.indoor && positions) a.indoor = false;
}

Activity JoinTracks(std::vector<Activity> parts) {
  if (parts.empty()) return {};
  std::sort(parts.begin(), parts.end(), [](const Activity& a, const Activity& b) {
    return a.start.value_or(0) < b.start.value_or(0);
  });
  Activity joined = std::move(parts.front());
  auto sum = [](std::optional<double>& total, std::optional<double> part) {
    if (part) total = total.value_or(0) + *part;
  };
  for (size_t i = 1; i < parts.size(); ++i) {
    Activity& p = parts[i];
    sum(joined.distance, p.distance);
    sum(joined.timerTime, p.timerTime);
    sum(joined.ascent, p.ascent);
    sum(joined.descent, p.descent);
    if (p.highPoint && (!joined.highPoint || *p.highPoint > *joined.highPoint)) joined.highPoint = p.highPoint;
    if (p.maxSpeed && (!joined.maxSpeed || *p.maxSpeed > *joined.maxSpeed)) joined.maxSpeed = p.maxSpeed;
    joined.points.insert(joined.points.end(), p.points.begin(), p.points.end());
  }
  if (!joined.points.empty()) joined.elapsedTime = joined.points.back().time - joined.points.front().time;
  // The averages and maxima of the points over the whole ride.
  joined.avgSpeed.reset();
  joined.avgHeartRate.reset(), joined.maxHeartRate.reset();
  joined.avgCadence.reset(), joined.maxCadence.reset();
  joined.avgPower.reset(), joined.maxPower.reset();
  CompleteFromPoints(joined);
  return joined;
}

}  // namespace rideimport
