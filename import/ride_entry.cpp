#include "import/ride_entry.h"

#include <cmath>
#include <ctime>

#include "services/calendar.h"

namespace rideimport {
namespace {

constexpr double kMetresPerMile = 1609.344;
constexpr double kMetresPerFoot = 0.3048;
constexpr double kLowestLand = -450;  // metres: the shore of the Dead Sea
constexpr double kMphPerMetrePerSecond = 3600 / kMetresPerMile;
// A gap between points longer than this is a pause, not time spent in a zone.
constexpr double kLongestZoneStep = 30;

// A figure a ride can have: finite, not negative, below a bound far past any ride. A file
// that states another is taken as not stating it.
std::optional<double> Sane(std::optional<double> v, double bound = 1e7) {
  if (!v || !std::isfinite(*v) || *v < 0 || *v > bound) return std::nullopt;
  return v;
}
std::optional<int> Sane(std::optional<int> v) {
  if (!v || *v < 0 || *v > 32767) return std::nullopt;
  return v;
}

std::optional<int> Feet(std::optional<double> metres) {
  metres = Sane(metres);
  if (!metres) return std::nullopt;
  return static_cast<int>(std::lround(*metres / kMetresPerFoot));
}

}  // namespace

std::optional<HeartZones> ZonesOf(int thresholdHr, int maxHr) {
  double t = thresholdHr > 0 ? thresholdHr : maxHr > 0 ? 0.9 * maxHr : 0;
  if (t <= 0) return std::nullopt;
  return HeartZones{static_cast<int>(std::lround(0.85 * t)), static_cast<int>(std::lround(t))};
}

std::optional<std::array<int, 3>> ZoneSeconds(const std::vector<TrackPoint>& pts, const HeartZones& z) {
  std::array<double, 3> sum{};
  bool any = false;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    if (!pts[i].heartRate) continue;
    const double dt = pts[i + 1].time - pts[i].time;
    if (dt <= 0 || dt > kLongestZoneStep) continue;
    const int hr = *pts[i].heartRate;
    sum[hr >= z.hardFrom ? 2 : hr >= z.aerobicFrom ? 1 : 0] += dt;
    any = true;
  }
  if (!any) return std::nullopt;
  return std::array<int, 3>{static_cast<int>(std::lround(sum[0])), static_cast<int>(std::lround(sum[1])),
                            static_cast<int>(std::lround(sum[2]))};
}

RideEntry MakeRideEntry(const Activity& a, const std::string& fileName,
                        const std::optional<HeartZones>& zones) {
  RideEntry e;
  e.refused = "an activity's start is outside the dates the log can hold";
  if (!a.start) return e;
  const time_t start = static_cast<time_t>(std::floor(*a.start));
  std::tm local{};
  if (!localtime_r(&start, &local)) return e;
  char date[48];
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  const int serial = services::DateToSerial(date);
  if (serial == services::kNotADate || services::SerialToDate(static_cast<services::DaySerial>(serial)) != date)
    return e;
  e.date = date;
  e.startUtc = a.start;
  e.refused.clear();
  e.startHour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  e.amPm = local.tm_hour < 12 ? 'A' : 'P';

  // The hours field holds two digits: a longer ride is left out, since a time cut to fit
  // would give it a wrong speed.
  constexpr double kLongest = 99 * 3600 + 59 * 60 + 59;
  const long ride = std::lround(Sane(a.timerTime).value_or(0));
  if (ride > kLongest) {
    char why[96];
    std::snprintf(why, sizeof why, "the ride lasts %ld:%02ld:%02ld, longer than the 99:59:59 the ride form holds",
                  ride / 3600, ride / 60 % 60, ride % 60);
    e.refused = why;
    return e;
  }
  e.hours = static_cast<int>(ride / 3600);
  e.minutes = static_cast<int>(ride / 60 % 60);
  e.seconds = static_cast<int>(ride % 60);
  if (auto elapsed = Sane(a.elapsedTime, kLongest)) {
    const long minutes = std::lround(*elapsed / 60);
    e.elapsedHours = static_cast<int>(minutes / 60);
    e.elapsedMinutes = static_cast<int>(minutes % 60);
    e.haveElapsed = true;
  } else if (auto over = Sane(a.elapsedTime)) {
    // Start and end weeks apart (a device left recording): the form's 99 hours cannot
    // hold it, and a time cut to fit would be a wrong one.
    const long hours = std::lround(*over / 3600);
    e.told = "its time with stops (" + std::to_string(hours / 24) + " days " + std::to_string(hours % 24) +
             " hours) is more than the ride form holds: left empty";
  }
  if (auto d = Sane(a.distance)) e.miles = *d / kMetresPerMile;
  if (auto v = Sane(a.maxSpeed, 440)) e.maxSpeed = *v * kMphPerMetrePerSecond;  // the field shows 999.9
  e.climbed = Feet(a.ascent);
  e.descent = Feet(a.descent);
  // The highest point may lie below the sea (the field holds a sign), not below the deepest land.
  if (a.highPoint && std::isfinite(*a.highPoint) && *a.highPoint >= kLowestLand && *a.highPoint < 1e4)
    e.highPoint = static_cast<int>(std::lround(*a.highPoint / kMetresPerFoot));
  e.avgHr = Sane(a.avgHeartRate);
  e.maxHr = Sane(a.maxHeartRate);
  e.cadence = Sane(a.avgCadence);
  e.maxCadence = Sane(a.maxCadence);
  e.avgPower = Sane(a.avgPower);
  e.maxPower = Sane(a.maxPower);
  e.calories = Sane(a.calories);
  if (auto j = Sane(a.work)) e.kilojoules = Sane(std::optional<int>(static_cast<int>(std::lround(std::min(*j / 1000, 1e6)))));
  e.laps = Sane(a.laps);
  e.indoor = a.indoor;
  if (zones) e.zoneSeconds = ZoneSeconds(a.points, *zones);
  size_t line = 0;
  if (!a.name.empty()) e.notes[line++] = a.name;
  e.notes[line++] = "Imported from " + fileName;
  if (!a.device.empty()) e.notes[line] = "Recorded by " + a.device;
  return e;
}

}  // namespace rideimport
