#include "import/xml_activities.h"

#include <algorithm>
#include <cmath>

#include <pugixml.hpp>

#include "import/iso_time.h"
#include "import/sport.h"
#include "import/track_figures.h"
#include "import/xml_nodes.h"
#include "services/text.h"

namespace rideimport {
namespace {

using xml::Child;
using xml::ChildNumber;
using xml::LocalName;

// A whole number of a file; one beyond any figure of a ride is kept at the bound, so that
// sums of laps stay inside an int.
std::optional<int> Rounded(std::optional<double> v) {
  if (!v) return std::nullopt;
  return static_cast<int>(std::lround(std::clamp(*v, -1e6, 1e6)));
}

// A text's value kept in its element, not a node of its own: a long recording's
// document in about half the memory.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_embed_pcdata;

// A document parsed whole, or the parser's reason: from a copy of text, or (inPlace) in
// text itself.
bool Parse(pugi::xml_document& doc, std::string_view text, Recording& rec, char* inPlace = nullptr) {
  pugi::xml_parse_result r = inPlace ? doc.load_buffer_inplace(inPlace, text.size(), kParseOptions)
                                     : doc.load_buffer(text.data(), text.size(), kParseOptions);
  if (!r) {
    rec.error = std::string("not readable XML: ") + r.description() + " at byte " +
                std::to_string(r.offset);
    return false;
  }
  return true;
}

// A figure of a lap's extensions: training software and converters split them over several
// LX elements, so each is looked in.
std::optional<double> LapExtension(const pugi::xml_node& lap, std::string_view name) {
  for (pugi::xml_node lx = Child(lap, "Extensions").first_child(); lx; lx = lx.next_sibling())
    if (LocalName(lx) == "LX")
      if (auto v = ChildNumber(lx, name)) return v;
  return std::nullopt;
}

Lap LapOf(const pugi::xml_node& lap, double start) {
  Lap l;
  l.start = start;
  l.timerTime = ChildNumber(lap, "TotalTimeSeconds");
  l.distance = ChildNumber(lap, "DistanceMeters");
  l.avgHeartRate = Rounded(ChildNumber(Child(lap, "AverageHeartRateBpm"), "Value"));
  l.maxHeartRate = Rounded(ChildNumber(Child(lap, "MaximumHeartRateBpm"), "Value"));
  l.avgCadence = Rounded(ChildNumber(lap, "Cadence"));
  l.avgSpeed = LapExtension(lap, "AvgSpeed");
  l.avgPower = Rounded(LapExtension(lap, "AvgWatts"));
  l.maxPower = Rounded(LapExtension(lap, "MaxWatts"));
  return l;
}

// Lap figures summed over the laps, averages weighted by each lap's time.
struct LapSums {
  double time = 0, distance = 0;
  bool haveTime = false, haveDistance = false;
  std::optional<double> maxSpeed;
  std::optional<int> calories, maxHr, maxPower, maxCadence;
  double hrSum = 0, hrTime = 0, cadSum = 0, cadTime = 0, powerSum = 0, powerTime = 0;
  int laps = 0;

  template <class T>
  static void Max(std::optional<T>& m, std::optional<T> v) {
    if (v && (!m || *v > *m)) m = v;
  }
  void Add(const pugi::xml_node& lap) {
    ++laps;
    const auto t = ChildNumber(lap, "TotalTimeSeconds");
    if (t) time += *t, haveTime = true;
    if (auto d = ChildNumber(lap, "DistanceMeters")) distance += *d, haveDistance = true;
    Max(maxSpeed, ChildNumber(lap, "MaximumSpeed"));
    if (auto c = Rounded(ChildNumber(lap, "Calories"))) calories = std::min(calories.value_or(0) + *c, 1000000);
    Max(maxHr, Rounded(ChildNumber(Child(lap, "MaximumHeartRateBpm"), "Value")));
    const double w = t.value_or(0);
    if (auto hr = ChildNumber(Child(lap, "AverageHeartRateBpm"), "Value")) hrSum += *hr * w, hrTime += w;
    if (auto cad = ChildNumber(lap, "Cadence")) cadSum += *cad * w, cadTime += w;
    if (auto p = LapExtension(lap, "AvgWatts")) powerSum += *p * w, powerTime += w;
    Max(maxPower, Rounded(LapExtension(lap, "MaxWatts")));
    Max(maxCadence, Rounded(LapExtension(lap, "MaxBikeCadence")));
  }
  void Into(Activity& a) const {
    if (haveTime) a.timerTime = time;
    if (haveDistance) a.distance = distance;
    a.maxSpeed = maxSpeed;
    a.calories = calories;
    a.maxHeartRate = maxHr;
    a.maxPower = maxPower;
    a.maxCadence = maxCadence;
    if (hrTime > 0) a.avgHeartRate = Rounded(hrSum / hrTime);
    if (cadTime > 0) a.avgCadence = Rounded(cadSum / cadTime);
    if (powerTime > 0) a.avgPower = Rounded(powerSum / powerTime);
    if (laps > 0) a.laps = laps;
  }
};

TrackPoint TcxPoint(const pugi::xml_node& tp, double time) {
  TrackPoint p;
  p.time = time;
  const pugi::xml_node pos = Child(tp, "Position");
  p.latitude = ChildNumber(pos, "LatitudeDegrees");
  p.longitude = ChildNumber(pos, "LongitudeDegrees");
  if (!p.latitude || !p.longitude) p.latitude = p.longitude = std::nullopt;
  p.altitude = ChildNumber(tp, "AltitudeMeters");
  p.distance = ChildNumber(tp, "DistanceMeters");
  p.heartRate = Rounded(ChildNumber(Child(tp, "HeartRateBpm"), "Value"));
  p.cadence = Rounded(ChildNumber(tp, "Cadence"));
  const pugi::xml_node tpx = xml::Descendant(Child(tp, "Extensions"), "TPX");
  p.speed = ChildNumber(tpx, "Speed");
  p.power = Rounded(ChildNumber(tpx, "Watts"));
  return p;
}

// The points of an activity's laps, counted first so that a long ride's are made in one
// allocation rather than grown (and copied) through twice their size.
size_t TrackpointsOf(const pugi::xml_node& act) {
  size_t n = 0;
  for (pugi::xml_node lap = act.first_child(); lap; lap = lap.next_sibling())
    for (pugi::xml_node track = lap.first_child(); track; track = track.next_sibling())
      for (pugi::xml_node tp = track.first_child(); tp; tp = tp.next_sibling()) ++n;
  return n;
}

Activity TcxActivity(const pugi::xml_node& act) {
  Activity a;
  a.points.reserve(TrackpointsOf(act));
  LapSums sums;
  for (pugi::xml_node lap = act.first_child(); lap; lap = lap.next_sibling()) {
    if (LocalName(lap) != "Lap") continue;
    const std::optional<double> lapStart = ParseIsoTime(lap.attribute("StartTime").value());
    if (!a.start) a.start = lapStart;
    sums.Add(lap);
    const size_t firstPoint = a.points.size();
    for (pugi::xml_node track = lap.first_child(); track; track = track.next_sibling()) {
      if (LocalName(track) != "Track") continue;
      for (pugi::xml_node tp = track.first_child(); tp; tp = tp.next_sibling()) {
        if (LocalName(tp) != "Trackpoint") continue;
        if (auto t = ParseIsoTime(Child(tp, "Time").child_value())) a.points.push_back(TcxPoint(tp, *t));
      }
    }
    if (lapStart) a.lapList.push_back(LapOf(lap, *lapStart));
    else if (a.points.size() > firstPoint) a.lapList.push_back(LapOf(lap, a.points[firstPoint].time));
  }
  sums.Into(a);
  if (!a.start) a.start = ParseIsoTime(Child(act, "Id").child_value());
  const pugi::xml_node creator = Child(act, "Creator");
  a.device = Child(creator, "Name").child_value();
  const std::string_view sport = act.attribute("Sport").value();
  const SportOf of = SportOfText(sport);
  a.sport = of.sport;
  a.sportName = sport;
  if (of.indoor) a.indoor = true;
  if (of.sport == Sport::kRide && a.points.size() > 1) {
    bool positions = std::any_of(a.points.begin(), a.points.end(),
                                 [](const TrackPoint& p) { return p.latitude.has_value(); });
    if (!positions) a.indoor = true;
  }
  CompleteFromPoints(a);
  return a;
}

std::optional<double> ExtensionNumber(const pugi::xml_node& ext, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (auto v = xml::Number(xml::Descendant(ext, n))) return v;
  return std::nullopt;
}

Recording ReadTcx(std::string_view text, char* inPlace);
Recording ReadGpx(std::string_view text, char* inPlace);

}  // namespace

Recording ReadTcx(std::string_view text) { return ReadTcx(text, nullptr); }
Recording ReadGpx(std::string_view text) { return ReadGpx(text, nullptr); }
Recording ReadTcxInPlace(std::span<char> text) { return ReadTcx({text.data(), text.size()}, text.data()); }
Recording ReadGpxInPlace(std::span<char> text) { return ReadGpx({text.data(), text.size()}, text.data()); }

namespace {

Recording ReadTcx(std::string_view text, char* inPlace) {
  Recording rec;
  pugi::xml_document doc;
  if (!Parse(doc, text, rec, inPlace)) return rec;
  const pugi::xml_node root = doc.document_element();
  if (LocalName(root) != "TrainingCenterDatabase") {
    rec.error = "not a TCX file (no TrainingCenterDatabase)";
    return rec;
  }
  for (pugi::xml_node act = Child(Child(root, "Activities"), "Activity"); act; act = act.next_sibling()) {
    if (LocalName(act) != "Activity") continue;
    Activity a = TcxActivity(act);
    if (a.start) rec.activities.push_back(std::move(a));
  }
  if (rec.activities.empty())
    rec.otherKind = Child(root, "Courses") ? "a course" : "a TCX file of no activity";
  return rec;
}

Recording ReadGpx(std::string_view text, char* inPlace) {
  Recording rec;
  pugi::xml_document doc;
  if (!Parse(doc, text, rec, inPlace)) return rec;
  const pugi::xml_node root = doc.document_element();
  if (LocalName(root) != "gpx") {
    rec.error = "not a GPX file (no gpx element)";
    return rec;
  }
  const std::string creator = root.attribute("creator").value();
  for (pugi::xml_node trk = root.first_child(); trk; trk = trk.next_sibling()) {
    if (LocalName(trk) != "trk") continue;
    Activity a;
    a.device = creator;
    const std::string_view type = Child(trk, "type").child_value();
    const SportOf of = SportOfText(type);
    a.sport = of.sport;
    a.sportName = type;
    if (of.indoor) a.indoor = true;
    a.name = services::Trim(Child(trk, "name").child_value());
    if (a.name.empty()) a.name = services::Trim(Child(Child(root, "metadata"), "name").child_value());
    if (a.name == "Untitled") a.name.clear();  // what Garmin Connect writes for no name
    for (pugi::xml_node seg = trk.first_child(); seg; seg = seg.next_sibling()) {
      if (LocalName(seg) != "trkseg") continue;
      for (pugi::xml_node pt = seg.first_child(); pt; pt = pt.next_sibling()) {
        if (LocalName(pt) != "trkpt") continue;
        auto t = ParseIsoTime(Child(pt, "time").child_value());
        if (!t) continue;  // a point without a time says nothing of the ride
        TrackPoint p;
        p.time = *t;
        const pugi::xml_attribute lat = pt.attribute("lat"), lon = pt.attribute("lon");
        if (lat && lon) {
          p.latitude = lat.as_double();
          p.longitude = lon.as_double();
        }
        p.altitude = ChildNumber(pt, "ele");
        const pugi::xml_node ext = Child(pt, "extensions");
        p.heartRate = Rounded(ExtensionNumber(ext, {"hr", "heartrate"}));
        p.cadence = Rounded(ExtensionNumber(ext, {"cad", "cadence"}));
        p.power = Rounded(ExtensionNumber(ext, {"power", "watts"}));
        p.speed = ExtensionNumber(ext, {"speed"});
        a.points.push_back(p);
      }
    }
    if (a.points.empty()) continue;
    CompleteFromPoints(a);
    rec.activities.push_back(std::move(a));
  }
  if (rec.activities.empty()) {
    rec.otherKind = Child(root, "rte") ? "a route" : "a GPX file of no track with times";
  }
  return rec;
}

}  // namespace

}  // namespace rideimport
