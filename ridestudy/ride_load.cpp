#include "ridestudy/ride_load.h"

#include "records/installed.h"

namespace ridestudy {
namespace {

double Squared(double x) { return x * x; }

// The training stress of the ride's figures (as WorkOutPowerFigures works it out).
std::optional<double> PowerLoad(const LoadFigures& f, const Threshold& t) {
  if (!f.normalizedPower || !t.power || *t.power <= 0) return std::nullopt;
  const double hours = f.seconds / 3600.0, intensity = *f.normalizedPower / *t.power;
  return hours * intensity * intensity * 100;
}

// Each second with a heart rate adds its share of an hour at threshold.
std::optional<double> HeartRatePointsLoad(const LoadFigures& f, const Threshold& t) {
  if (!f.heartRateSquares || !t.heartRate) return std::nullopt;
  return static_cast<double>(*f.heartRateSquares) / Squared(*t.heartRate) / 3600 * 100;
}

}  // namespace

std::string_view LoadSourceName(LoadSource source) {
  switch (source) {
    case LoadSource::kPower: return "power";
    case LoadSource::kHeartRatePoints: return "heart rate";
    case LoadSource::kHeartRateAverage: return "average heart rate";
    case LoadSource::kHeartZones: return "heart zone times";
    case LoadSource::kEffort: return "ride time and effort";
    case LoadSource::kNone: break;
  }
  return "none";
}

char LoadSourceLetter(LoadSource source) {
  switch (source) {
    case LoadSource::kPower: return 'P';
    case LoadSource::kHeartRatePoints: return 'H';
    case LoadSource::kHeartRateAverage: return 'h';
    case LoadSource::kHeartZones: return 'Z';
    case LoadSource::kEffort: return 'E';
    case LoadSource::kNone: break;
  }
  return ' ';
}

RideFields ReadRideFields(const records::RecordView& v) {
  namespace ride = records::ride;
  RideFields f;
  f.serial = v.Int(ride::kRdate);
  const int h = v.Int(ride::kHours), m = v.Int(ride::kMinutes), s = v.Int(ride::kSeconds);
  if (h >= 0 && m >= 0 && s >= 0) f.hours = h + m / 60.0 + s / 3600.0;
  if (const int hr = v.Int(ride::kAvghr); hr > 0) f.avgHeartRate = hr;
  const records::Field zones[3][3] = {{ride::kZ1hours, ride::kZ1min, ride::kZ1sec},
                                      {ride::kZ2hours, ride::kZ2min, ride::kZ2sec},
                                      {ride::kZ3hours, ride::kZ3min, ride::kZ3sec}};
  for (int z = 0; z < 3; ++z) {
    const int zh = v.Int(zones[z][0]), zm = v.Int(zones[z][1]), zs = v.Int(zones[z][2]);
    if (zh >= 0 && zm >= 0 && zs >= 0) f.zoneHours[z] = zh + zm / 60.0 + zs / 3600.0;
  }
  const std::string_view effort = v.Text(ride::kEffort);
  if (!effort.empty() && effort[0] >= '1' && effort[0] <= '9') f.effort = effort[0] - '0';
  return f;
}

LoadFigures LoadFiguresOf(const SecondGrid& grid) {
  LoadFigures f;
  f.seconds = grid.seconds;
  f.normalizedPower = NormalizedPower(grid.power);
  if (!grid.heartRate.empty()) {
    long long sum = 0;
    for (const auto& hr : grid.heartRate)
      if (hr) sum += static_cast<long long>(*hr) * *hr;
    f.heartRateSquares = sum;
  }
  return f;
}

RideLoad WorkOutLoad(const RideFields& ride, const Threshold& t, const SecondGrid* grid) {
  if (!grid) return WorkOutLoad(ride, t);
  const LoadFigures figures = LoadFiguresOf(*grid);
  return WorkOutLoad(ride, t, &figures);
}

RideLoad WorkOutLoad(const RideFields& ride, const Threshold& t) {
  return WorkOutLoad(ride, t, static_cast<const LoadFigures*>(nullptr));
}

RideLoad WorkOutLoad(const RideFields& ride, const Threshold& t, const LoadFigures* figures) {
  if (figures && figures->seconds > 0) {
    if (auto p = PowerLoad(*figures, t)) return {*p, LoadSource::kPower};
    if (auto h = HeartRatePointsLoad(*figures, t)) return {*h, LoadSource::kHeartRatePoints};
  }
  if (ride.hours <= 0) return {};
  if (ride.avgHeartRate && t.heartRate)
    return {ride.hours * Squared(static_cast<double>(*ride.avgHeartRate) / *t.heartRate) * 100,
            LoadSource::kHeartRateAverage};
  const double zoned = ride.zoneHours[0] + ride.zoneHours[1] + ride.zoneHours[2];
  if (t.heartRate && zoned > 0) {
    double load = 0;
    for (int z = 0; z < 3; ++z) load += ride.zoneHours[z] * Squared(kZoneIntensity[z]) * 100;
    return {load, LoadSource::kHeartZones};
  }
  const double effort = ride.effort.value_or(kUnstatedEffort);
  return {ride.hours * Squared(effort / kThresholdEffort) * 100, LoadSource::kEffort};
}

}  // namespace ridestudy
