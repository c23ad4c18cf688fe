#include "import/fit_activities.h"

#include <cmath>

#include "import/fit_decoder.h"
#include "import/fit_names.h"
#include "import/fit_profile.h"
#include "import/sport.h"
#include "import/track_figures.h"

namespace rideimport {
namespace {

using fit::Message;
namespace mesg = fit::mesg;

// A full 2^31 semicircles make 180 degrees, so 1073741824 is 90 degrees.
constexpr double kSemicircle = 180.0 / 2147483648.0;  // degrees per semicircle

// Rounds to the nearest whole number, halves away from zero; a missing field stays unset and does
// not become 0.
std::optional<int> Int(const Message& m, int f) {
  auto v = m.Value(f);
  if (!v) return std::nullopt;
  return static_cast<int>(std::lround(*v));
}

// FIT times below this count seconds from the device's power-on, not from the epoch: a
// device whose clock was never set gives no date to a ride.
constexpr double kFirstClockTime = 0x10000000;

double Unix(double fitTime) { return fitTime + fit::kEpochOffset; }

// The device by its product name: as the file names it, else from the profile's list of
// products, else its maker's name.
std::string Device(const std::vector<Message>& msgs) {
  std::optional<int> maker, product;
  for (const Message& m : msgs) {
    if (m.global == mesg::kFileId && !maker) {
      if (const fit::Field* n = m.Find(8); n && n->isText) return std::string(m.Text(*n));
      maker = Int(m, 1);
      product = Int(m, 2);
    } else if (m.global == mesg::kDeviceInfo && Int(m, 0) == 0) {  // the creator
      if (const fit::Field* n = m.Find(27); n && n->isText) return std::string(m.Text(*n));
    }
  }
  if (!maker) return {};
  const bool garmin = *maker == fit::kGarmin || *maker == fit::kDynastream || *maker == fit::kDynastreamOem;
  if (const char* name = garmin && product ? fit::GarminProductName(*product) : nullptr) return name;
  if (const char* name = fit::MakerName(*maker)) return name;
  return "a device of maker " + std::to_string(*maker);
}

// A record's point, its fields taken in one pass (a file holds thousands of records).
TrackPoint Point(const Message& r, double time) {
  TrackPoint p;
  p.time = time;
  std::optional<double> lat, lon, altitude, enhancedAltitude, speed, enhancedSpeed;
  auto whole = [](double v) { return static_cast<int>(std::lround(v)); };
  for (const fit::Field& f : r.Fields()) {
    // A field without a value must be skipped, as the next line takes element 0.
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
  // A position needs both halves; one alone is dropped.
  if (lat && lon) {
    p.latitude = *lat * kSemicircle;
    p.longitude = *lon * kSemicircle;
  }
  // The enhanced value wins wherever it stands in the message, which is why both are held until
  // the loop is done.
  p.altitude = enhancedAltitude ? enhancedAltitude : altitude;
  p.speed = enhancedSpeed ? enhancedSpeed : speed;
  return p;
}

// A session's figures as the device summed them up.
Activity FromSession(const Message& s) {
  Activity a;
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
  a.highPoint = s.Value(128);
  if (!a.highPoint) a.highPoint = s.Value(50);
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

// A FIT file's kinds (file id type) other than an activity: passed over, never a ride.
const char* FileKindName(int type) {
  switch (type) {
    case 1: return "a device file";
    case 2: return "settings";
    case 3: return "sport settings";
    case 5: return "a workout";
    case 6: return "a course";
    case 7: return "a schedule";
    case 8: return "locations";
    case 9: return "weight";
    case 10: return "totals";
    case 11: return "goals";
    case 14: return "blood pressure";
    case 15: case 32: return "monitoring";
    case 20: return "an activity summary";
    case 28: return "daily monitoring";
    case 34: case 35: return "a segment";
    case 40: return "a data screen set-up";
    default: return "a file of another kind";
  }
}

// The device's clock: FIT times of a clock never set count from its power-on; the file's
// correlation of the two clocks, or else its creation time taken as its first time,
// gives the offset that dates them.
class Clock {
 public:
  explicit Clock(const std::vector<Message>& msgs) {
    std::optional<double> created, earliest;
    for (const Message& m : msgs) {
      if (m.global == mesg::kTimestampCorrelation && !offset_) {
        auto real = m.Value(fit::kTimestampField), system = m.Value(1);
        if (real && system && *real >= kFirstClockTime) offset_ = *real - *system;
      } else if (m.global == mesg::kFileId && !created) {
        if (auto t = m.Value(4); t && *t >= kFirstClockTime) created = t;
      } else if (m.global == mesg::kRecord || m.global == mesg::kSession || m.global == mesg::kLap) {
        for (int f : {fit::kTimestampField, 2})
          if (auto t = m.Value(f); t && *t < kFirstClockTime && (!earliest || *t < *earliest)) earliest = t;
      }
    }
    if (!offset_ && created && earliest) offset_ = *created - *earliest;
  }
  // Seconds since 1970 UTC of a FIT time, when it can be dated.
  std::optional<double> Real(std::optional<double> t) const {
    if (!t) return std::nullopt;
    if (*t >= kFirstClockTime) return Unix(*t);
    if (offset_) return Unix(*t + *offset_);
    return std::nullopt;
  }

 private:
  std::optional<double> offset_;
};

// Makers whose devices are bike computers (or trainers): SRM, Wahoo, Stages, Sigma, Magene,
// iGPSPORT, Lezyne, Bryton, Hammerhead.
bool BikeComputerMaker(int maker) {
  for (int m : {6, 32, 69, 70, 107, 115, 258, 267, 289})
    if (maker == m) return true;
  return false;
}

bool BikeComputer(const std::vector<Message>& msgs, const std::string& device) {
  if (device.starts_with("Edge")) return true;
  for (const Message& m : msgs)
    if (m.global == mesg::kFileId) return BikeComputerMaker(Int(m, 1).value_or(-1));
  return false;
}

// A "generic" activity is a ride when a bike computer recorded it, or when it carries what
// only a bike gives (power, a pedalling cadence) at a rider's speed; a watch's walk or a
// rowing coach's strokes are not.
bool GenericIsARide(const Activity& a, bool bikeComputer) {
  if (bikeComputer) return true;
  constexpr double kSlowest = 2.2, kFastest = 20;  // metres per second: 8 to 72 km/h
  constexpr int kLowestCadence = 50;               // pedal turns a minute; strokes are fewer
  std::optional<double> speed = a.avgSpeed;
  if (!speed && a.distance && a.timerTime && *a.timerTime > 0) speed = *a.distance / *a.timerTime;
  const bool riderSpeed = speed && *speed >= kSlowest && *speed <= kFastest;
  const bool pedalled = a.avgPower.value_or(0) > 0 || a.avgCadence.value_or(0) >= kLowestCadence;
  return riderSpeed && pedalled;
}

// When a lap began: its start time, else its end less its time.
std::optional<double> LapStart(const Message& l, const Clock& clock) {
  if (auto t = clock.Real(l.Value(2))) return t;
  auto end = clock.Real(l.Value(fit::kTimestampField));
  if (!end) return std::nullopt;
  return *end - l.Value(7).value_or(l.Value(8).value_or(0));
}

}  // namespace

Recording ReadFit(std::span<const uint8_t> bytes) {
  Recording rec;
  fit::Decoded d = fit::Decode(bytes);
  if (!d.error.empty()) {
    rec.error = d.error;
    return rec;
  }
  for (const Message& m : d.messages) {
    if (m.global != mesg::kFileId) continue;
    if (auto type = Int(m, 0); type && *type != 4) {
      rec.otherKind = FileKindName(*type);
      return rec;
    }
    break;
  }
  const Clock clock(d.messages);
  const std::string device = Device(d.messages);
  std::vector<TrackPoint> points;
  std::vector<const Message*> sessions, laps;
  points.reserve(d.messages.size());
  bool undated = false;
  for (const Message& m : d.messages) {
    if (m.global == mesg::kRecord) {
      const auto raw = m.Value(fit::kTimestampField);
      if (auto t = clock.Real(raw)) points.push_back(Point(m, *t));
      else if (raw) undated = true;
    } else if (m.global == mesg::kSession) {
      sessions.push_back(&m);
    } else if (m.global == mesg::kLap) {
      laps.push_back(&m);
    }
  }
  // A file that cannot be trusted whole gives a ride only from what shows it intact: the
  // records up to where it was cut short, or the device's own summary.
  const bool cutShort = d.damage.starts_with("truncated");
  if (!d.damage.empty() && !cutShort && sessions.empty()) {
    rec.error = d.damage;
    return rec;
  }
  auto within = [](double t, double start, double end) { return t >= start && t <= end; };
  for (const Message* s : sessions) {
    Activity a = FromSession(*s);
    const std::optional<double> end = clock.Real(s->Value(fit::kTimestampField));
    a.start = clock.Real(s->Value(2));
    // A session without its start: its end less its time, or else its first record.
    if (!a.start && end && (a.elapsedTime || a.timerTime)) a.start = *end - a.elapsedTime.value_or(*a.timerTime);
    if (!a.start && sessions.size() == 1 && !points.empty()) a.start = points.front().time;
    if (!a.start) {
      undated = true;
      continue;
    }
    const double last = std::max(*a.start + a.elapsedTime.value_or(0), end.value_or(0));
    for (const TrackPoint& p : points)
      if (within(p.time, *a.start, last)) a.points.push_back(p);
    for (const Message* l : laps)
      if (auto t = LapStart(*l, clock); t && within(*t, *a.start, last)) a.lapList.push_back(LapOf(*l, *t));
    if (!a.laps && !a.lapList.empty()) a.laps = static_cast<int>(a.lapList.size());
    a.device = device;
    CompleteFromPoints(a);
    if (Int(*s, 5) == 0 && a.sport != Sport::kRide)
      a.sport = GenericIsARide(a, BikeComputer(d.messages, device)) ? Sport::kRide : Sport::kOther;
    rec.activities.push_back(std::move(a));
  }
  if (sessions.empty() && !points.empty()) {
    // A recording without its summary (the device stopped before writing it): the
    // records alone make the ride.
    Activity a;
    a.points = std::move(points);
    for (const Message* l : laps)
      if (auto t = LapStart(*l, clock)) a.lapList.push_back(LapOf(*l, *t));
    if (!laps.empty()) a.laps = static_cast<int>(laps.size());
    a.device = device;
    CompleteFromPoints(a);
    rec.activities.push_back(std::move(a));
  }
  if (!rec.activities.empty()) rec.warning = d.damage;
  else if (undated) rec.error = "its times count from the device's power-on: it gives no date";
  else if (!d.damage.empty()) rec.error = d.damage;
  else rec.otherKind = "a recording of no activity";
  return rec;
}

}  // namespace rideimport
