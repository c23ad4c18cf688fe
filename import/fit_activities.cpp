#include "import/fit_activities.h"

#include <cmath>

#include "import/fit_decoder.h"
#include "import/fit_profile.h"
#include "import/sport.h"
#include "import/track_figures.h"

namespace rideimport {
namespace {

using fit::Message;
namespace mesg = fit::mesg;

constexpr double kSemicircle = 180.0 / 2147483648.0;  // degrees per semicircle

const char* ManufacturerName(int m) {
  switch (m) {
    case 1: return "Garmin";
    case 15: return "Dynastream";
    case 23: return "Suunto";
    case 32: return "Wahoo Fitness";
    case 38: return "o-synce";
    case 41: return "Shimano";
    case 69: return "Stages Cycling";
    case 71: return "TomTom";
    case 76: return "Moxy";
    case 89: return "Tacx";
    case 123: return "Polar";
    case 255: return "Development";
    case 260: return "Zwift";
    case 263: return "Favero";
    case 265: return "Strava";
    case 267: return "Bryton";
    case 289: return "Hammerhead";
    case 294: return "Coros";
    default: return nullptr;
  }
}

std::optional<int> Int(const Message& m, int f) {
  auto v = m.Value(f);
  if (!v) return std::nullopt;
  return static_cast<int>(std::lround(*v));
}

// FIT times below this count seconds from the device's power-on, not from the epoch: a
// device whose clock was never set gives no date to a ride.
constexpr double kFirstClockTime = 0x10000000;

double Unix(double fitTime) { return fitTime + fit::kEpochOffset; }

std::string Device(const std::vector<Message>& msgs) {
  for (const Message& m : msgs) {
    if (m.global != mesg::kFileId) continue;
    if (const fit::Field* n = m.Find(8); n && n->isText) return std::string(m.Text(*n));
    auto maker = Int(m, 1);
    auto product = Int(m, 2);
    std::string name;
    if (maker) {
      const char* known = ManufacturerName(*maker);
      name = known ? known : "maker " + std::to_string(*maker);
    }
    if (product) name += (name.empty() ? "" : " ") + std::string("product ") + std::to_string(*product);
    return name;
  }
  return {};
}

// A record's point, its fields taken in one pass (a file holds thousands of records).
TrackPoint Point(const Message& r, double time) {
  TrackPoint p;
  p.time = time;
  std::optional<double> lat, lon, altitude, enhancedAltitude, speed, enhancedSpeed;
  auto whole = [](double v) { return static_cast<int>(std::lround(v)); };
  for (const fit::Field& f : r.Fields()) {
    if (f.isText || f.count == 0) continue;
    const double v = r.Values(f)[0];
    switch (f.number) {
      case 0: lat = v; break;
      case 1: lon = v; break;
      case 2: altitude = v; break;
      case 3: p.heartRate = whole(v); break;
      case 4: p.cadence = whole(v); break;
      case 5: p.distance = v; break;
      case 6: speed = v; break;
      case 7: p.power = whole(v); break;
      case 73: enhancedSpeed = v; break;
      case 78: enhancedAltitude = v; break;
      default: break;
    }
  }
  if (lat && lon) {
    p.latitude = *lat * kSemicircle;
    p.longitude = *lon * kSemicircle;
  }
  p.altitude = enhancedAltitude ? enhancedAltitude : altitude;
  p.speed = enhancedSpeed ? enhancedSpeed : speed;
  return p;
}

// A session's figures as the device summed them up.
Activity FromSession(const Message& s) {
  Activity a;
  if (auto t = s.Value(2); t && *t >= kFirstClockTime) a.start = Unix(*t);
  a.elapsedTime = s.Value(7);
  a.timerTime = s.Value(8);
  a.distance = s.Value(9);
  a.calories = Int(s, 11);
  a.avgSpeed = s.Value(124);
  if (!a.avgSpeed) a.avgSpeed = s.Value(14);
  a.maxSpeed = s.Value(125);
  if (!a.maxSpeed) a.maxSpeed = s.Value(15);
  a.avgHeartRate = Int(s, 16);
  a.maxHeartRate = Int(s, 17);
  a.avgCadence = Int(s, 18);
  a.maxCadence = Int(s, 19);
  a.avgPower = Int(s, 20);
  a.maxPower = Int(s, 21);
  a.ascent = s.Value(22);
  a.descent = s.Value(23);
  a.laps = Int(s, 26);
  a.work = s.Value(48);
  const std::optional<int> sport = Int(s, 5), subSport = Int(s, 6);
  if (sport || subSport) {
    const SportOf of = SportOfFit(sport.value_or(0), subSport.value_or(0));
    a.sport = of.sport;
    if (sport) a.sportName = FitSportName(*sport);
    if (of.indoor) a.indoor = true;
  }
  return a;
}

// A lap's figures as the device summed them up.
Lap LapOf(const Message& l, double start) {
  Lap lap;
  lap.start = start;
  lap.elapsedTime = l.Value(7);
  lap.timerTime = l.Value(8);
  lap.distance = l.Value(9);
  lap.ascent = l.Value(21);
  lap.avgSpeed = l.Value(110);
  if (!lap.avgSpeed) lap.avgSpeed = l.Value(13);
  lap.avgHeartRate = Int(l, 15);
  lap.maxHeartRate = Int(l, 16);
  lap.avgCadence = Int(l, 17);
  lap.avgPower = Int(l, 19);
  lap.maxPower = Int(l, 20);
  return lap;
}

// When a lap began: its start time, else its end less its time.
std::optional<double> LapStart(const Message& l) {
  if (auto t = l.Value(2); t && *t >= kFirstClockTime) return Unix(*t);
  auto end = l.Value(fit::kTimestampField);
  if (!end || *end < kFirstClockTime) return std::nullopt;
  return Unix(*end) - l.Value(7).value_or(l.Value(8).value_or(0));
}

}  // namespace

Recording ReadFit(std::span<const uint8_t> bytes) {
  Recording rec;
  fit::Decoded d = fit::Decode(bytes);
  if (!d.error.empty()) {
    rec.error = d.error;
    return rec;
  }
  const std::string device = Device(d.messages);
  std::vector<TrackPoint> points;
  std::vector<const Message*> sessions, laps;
  points.reserve(d.messages.size());
  bool unsetClock = false;
  for (const Message& m : d.messages) {
    if (m.global == mesg::kRecord) {
      auto t = m.Value(fit::kTimestampField);
      if (t && *t >= kFirstClockTime) points.push_back(Point(m, Unix(*t)));
      else if (t) unsetClock = true;
    } else if (m.global == mesg::kSession) {
      sessions.push_back(&m);
    } else if (m.global == mesg::kLap) {
      laps.push_back(&m);
    }
  }
  auto within = [](double t, const Activity& a, double end) { return t >= *a.start && t <= end; };
  for (const Message* s : sessions) {
    Activity a = FromSession(*s);
    if (!a.start) {
      unsetClock = true;
      continue;
    }
    double end = *a.start + a.elapsedTime.value_or(0);
    if (auto t = s->Value(fit::kTimestampField)) end = std::max(end, Unix(*t));
    for (const TrackPoint& p : points)
      if (within(p.time, a, end)) a.points.push_back(p);
    for (const Message* l : laps)
      if (auto t = LapStart(*l); t && within(*t, a, end)) a.lapList.push_back(LapOf(*l, *t));
    if (!a.laps && !a.lapList.empty()) a.laps = static_cast<int>(a.lapList.size());
    a.device = device;
    CompleteFromPoints(a);
    rec.activities.push_back(std::move(a));
  }
  if (sessions.empty() && !points.empty()) {
    // A recording without its summary (the device stopped before writing it): the
    // records alone make the ride.
    Activity a;
    a.points = std::move(points);
    for (const Message* l : laps)
      if (auto t = LapStart(*l)) a.lapList.push_back(LapOf(*l, *t));
    if (!laps.empty()) a.laps = static_cast<int>(laps.size());
    a.device = device;
    CompleteFromPoints(a);
    rec.activities.push_back(std::move(a));
  }
  if (rec.activities.empty())
    rec.error = unsetClock ? "its times count from the device's power-on: it gives no date"
                           : "holds no activity";
  return rec;
}

}  // namespace rideimport
