#include "mainlog/sample_logbook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "services/calendar.h"
#include "services/files.h"
#include "forms/forms.h"
#include "forms/index.h"
#include "mainlog/computed_fields.h"

namespace mainlog {
namespace {

// A small seeded generator (splitmix64): the same sequence on every machine.
struct Random {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
  bool Chance(double p) { return Unit() < p; }
};

// One record file of the sample, opened through the engine; records are filled field by
// field into slot 1's buffer and written whole.
class Writer {
 public:
  explicit Writer(const char* name) {
    ok_ = forms::OpenForm(s_, name).ok();
    count_ = ok_ ? s_.recordCount : 0;
  }
  bool ok() const { return ok_; }
  // Starts a record: text fields blank, numbers 0, dates empty.
  void Begin() { forms::ClearRecord(s_); }
  void Num(int f, double v) {
    switch (forms::FieldWord(s_, 1, f, forms::dw::kType)) {
      case forms::ft::kSingle: forms::SetCellSingle(s_, f, 1, v); break;
      case forms::ft::kDouble:
      case forms::ft::kMoney: forms::SetCellDouble(s_, f, 1, v); break;
      default: forms::SetCellInt(s_, f, 1, static_cast<int>(std::lround(v))); break;
    }
  }
  void Text(int f, const std::string& t) { forms::SetCellText(s_, f, 1, t); }
  void Date(int f, int serial) { forms::SetCellInt(s_, f, 1, serial); }
  void End() {
    s_.record[1][0] = ' ';
    if (!forms::WriteRecord(s_, 1, ++count_)) ok_ = false;
  }
  // The index files of the form, made from the records written.
  void Finish() {
    s_.file[1].Flush();
    const int n = forms::FieldCount(s_, 1);
    for (int f = 1; f <= n; ++f)
      if (forms::FieldWord(s_, 1, f, forms::dw::kIndexed) != 0)
        forms::RebuildIndex(s_, f, forms::IndexFileName(s_, 1, f), count_);
    forms::CloseForm(s_);
  }
  int count() const { return count_; }

 private:
  forms::FormSession s_;
  bool ok_ = false;
  int count_ = 0;
};

struct Route {
  const char* name;
  const char* start;
  const char* finish;
  double miles;
  int climb;
  int hills;
  const char* surface;
  char traffic, rating, terrain, loop;
  const char* code;
  const char* directions[3];
};

const Route kRoutes[] = {
    {"River Loop", "Home", "Home", 24.5, 650, 5, "Asphalt", 'L', '8', 'R', 'Y', "RL",
     {"Left on Mill St to the river path", "North along the river to Carver Bridge",
      "Back on Orchard Rd"}},
    {"Lake Circuit", "Home", "Home", 31.2, 1100, 8, "Asphalt", 'M', '7', 'R', 'Y', "LC",
     {"East on Route 9 to the lake", "Clockwise round the lake", "Home by Station Rd"}},
    {"Ridge Climb", "Home", "Ridge top", 18.7, 2100, 35, "Asphalt", 'L', '9', 'H', 'N', "RC",
     {"West on Hollow Rd to the ridge foot", "Six switchbacks to the lookout",
      "Same way down, care on the bends"}},
    {"Town Commute", "Home", "Office", 8.4, 220, 3, "Asphalt", 'H', '5', 'F', 'N', "TC",
     {"Mill St, then the bike lane on Main", "Across the square to Depot St", ""}},
    {"Valley Century", "Town square", "Town square", 62.0, 2800, 15, "Asphalt", 'L', '9', 'R',
     'Y', "VC", {"South through the valley farms", "Lunch at the Cedar Falls store",
                 "Back along the west bank"}},
    {"Orchard Roads", "Home", "Home", 36.5, 900, 6, "Asphalt", 'L', '8', 'R', 'Y', "OR",
     {"North to the orchards", "Loop of Apple Hill and Pear Lane", "Home by the mill"}},
    {"Quarry Hills", "Home", "Home", 27.3, 1850, 25, "Chip seal", 'L', '7', 'H', 'Y', "QH",
     {"Out past the quarry", "Three climbs on Granite Rd", "Fast run home"}},
    {"Coast Road", "Harbor", "Lighthouse", 45.0, 1200, 7, "Asphalt", 'M', '9', 'R', 'N', "CR",
     {"Harbor to the coast road", "North with the sea on the left", "Ferry back"}},
    {"Airfield Laps", "Airfield gate", "Airfield gate", 15.0, 80, 0, "Asphalt", 'L', '6', 'F',
     'Y', "AL", {"The perimeter road, 3 miles a lap", "", ""}},
    {"Forest Gravel", "Trailhead", "Trailhead", 22.8, 1400, 20, "Gravel", 'L', '8', 'H', 'Y',
     "FG", {"Fire road 12 into the forest", "Left at the ranger hut", "Back by the creek"}},
    {"Canal Path", "Lock 3", "Lock 9", 19.6, 120, 0, "Packed dirt", 'L', '6', 'F', 'N', "CP",
     {"Towpath east from Lock 3", "Turn at Lock 9", ""}},
    {"Trainer", "Basement", "Basement", 0, 0, 0, "Indoor", 'L', '5', 'F', 'Y', "TR",
     {"Indoor trainer sessions", "", ""}},
};
constexpr int kRouteCount = sizeof kRoutes / sizeof kRoutes[0];
enum RouteNo { kRiver = 1, kLake, kRidge, kCommute, kCentury, kOrchard, kQuarry, kCoast,
               kAirfield, kForest, kCanal, kTrainer };

// MISC: ride types (training types start with "!") beside weather kinds.
struct Misc {
  const char* type;
  const char* weather;
  const char* desc;
};
const Misc kMisc[] = {
    {"!Intervals", "Sunny", "Training: hard efforts, rests"},
    {"!Tempo", "Cloudy", "Training: steady, fairly hard"},
    {"!Hill repeat", "Overcast", "Training: same climb again"},
    {"!Long steady", "Windy", "Training: long, easy endurance"},
    {"Recovery", "Rain", "Easy spin, legs only"},
    {"Commute", "Drizzle", "To work and back"},
    {"Group ride", "Hot", "With the club"},
    {"Race", "Cold", "Racing an event"},
    {"!Indoor", "Fog", "Training on the trainer"},
};
enum TypeNo { kIntervals = 1, kTempo, kHills, kLong, kRecovery, kCommuting, kGroup, kRace,
              kIndoor };
enum WeatherNo { kSunny = 1, kCloudy, kOvercast, kWindy, kRain, kDrizzle, kHot, kCold, kFog };

struct Ride {
  int date;
  int bike, type, route;
  double miles;
  int h, m, s;
};

// The date text of a serial.
std::string DateText(int serial) { return services::SerialToDate(static_cast<services::DaySerial>(serial)); }
int Month(int serial) { return std::stoi(DateText(serial).substr(0, 2)); }
int Year(int serial) { return std::stoi(DateText(serial).substr(6, 4)); }

bool AnyRecords() {
  for (const char* f : {"RIDE.DAT", "BIKE.DAT", "ROUTE.DAT", "EVENTS.DAT", "RIDERS.DAT",
                        "GOALS.DAT", "SYSTEM.DAT", "MISC.DAT"})
    if (services::FileSize(services::ResolveDosName(f)) > 0) return true;
  return false;
}

void WriteSystem() {
  Writer w("SYSTEM");
  if (!w.ok()) return;
  w.Begin();
  w.Text(1, "Jordan Avery");
  w.Text(2, "14 Millbrook Lane");
  w.Text(3, "Cedar Falls");
  w.Text(4, "OR");
  w.Text(5, "974011234");
  w.Text(6, "5415550142");
  w.Date(7, services::DateToSerial("06-09-1984"));
  w.Num(8, 168.5);
  w.Num(9, 70.5);
  w.Num(10, 52);
  w.Num(11, 186);
  w.Num(12, 168);
  w.Num(13, 245);
  w.Text(14, "CAT3");
  w.Text(15, "E");
  w.End();
  w.Finish();
}

void WriteMisc() {
  Writer w("MISC");
  if (!w.ok()) return;
  for (const Misc& m : kMisc) {
    w.Begin();
    w.Text(1, m.type);
    w.Text(2, m.weather);
    w.Text(3, m.desc);
    w.End();
  }
  w.Finish();
}

struct Bike {
  const char* name;
  const char* make;
  const char* model;
  int year;
  const char* bought;
  double price, frame;
  const char* wheels;
  double weight;
  const char* rings;
  const char* cogs;
  double startOdo;
  const char* serial;
  const char* note;
};
const Bike kBikes[] = {
    {"Road bike", "Larkspur", "Tempest SL", 2021, "04-17-2021", 2450, 56, "700x25", 18.2,
     "50/34", "11-30 11-speed", 4210, "LK21T5604412", "Race wheels, rides"},
    {"Gravel bike", "Fieldcraft", "Ranger 2", 2023, "09-02-2023", 1890, 56, "700x40", 22.6,
     "40", "10-44 12-speed", 860, "FC23R2-0981", "Tubeless, 35 psi"},
    {"Commuter", "Cityline", "Porter 8", 2018, "03-11-2018", 720, 57, "700x35", 27.9, "42",
     "8-speed hub", 6130, "CL18P8-55120", "Fenders and rack"},
};

void WriteBikes(const std::vector<Ride>& rides) {
  Writer w("BIKE");
  if (!w.ok()) return;
  for (const Bike& b : kBikes) {
    w.Begin();
    w.Text(1, b.name);
    w.Text(2, b.make);
    w.Text(3, b.model);
    w.Text(4, std::to_string(b.year));
    w.Date(5, services::DateToSerial(b.bought));
    w.Num(6, b.price);
    w.Num(7, b.frame);
    w.Text(8, b.wheels);
    w.Num(9, b.weight);
    w.Text(10, b.rings);
    w.Text(11, b.cogs);
    w.Num(12, b.startOdo);
    w.Text(13, b.serial);
    w.Text(14, b.note);
    w.End();
  }
  (void)rides;
  w.Finish();
}

void WriteRoutes(const std::vector<Ride>& rides) {
  Writer w("ROUTE");
  if (!w.ok()) return;
  for (int k = 1; k <= kRouteCount; ++k) {
    const Route& r = kRoutes[k - 1];
    int first = forms::kNoDate, times = 0;
    double best = 0;
    for (const Ride& ride : rides) {
      if (ride.route != k) continue;
      if (times++ == 0) first = ride.date;
      best = std::max(best, AverageSpeed(ride.h, ride.m, ride.s, ride.miles));
    }
    w.Begin();
    w.Text(1, r.name);
    w.Text(2, r.start);
    w.Text(3, r.finish);
    w.Num(4, r.miles);
    w.Num(5, r.climb);
    w.Num(6, r.hills);
    w.Text(7, r.surface);
    w.Text(8, std::string(1, r.traffic));
    w.Text(9, std::string(1, r.rating));
    w.Date(10, first);
    w.Num(11, times);
    w.Num(12, std::round(best * 10) / 10);
    for (int d = 0; d < 3; ++d) w.Text(13 + d, r.directions[d]);
    w.Text(21, std::string(1, r.loop));
    w.Text(22, r.code);
    w.End();
  }
  w.Finish();
}

void WriteEvents(int today) {
  Writer w("EVENTS");
  if (!w.ok()) return;
  struct Event {
    const char* name;
    int offset;  // days from today
    const char* place;
    double miles;
    const char* kind;
    double fee;
    char entered;
    const char* contact;
    const char* phone;
    const char* result;
    const char* time;
    const char* note;
  };
  const Event events[] = {
      {"Cedar Valley Century", -200, "Cedar Falls town square", 100, "Century", 45, 'Y',
       "Valley Cycling Club", "5415550188", "Finished", "06:02:45", "Hot day, two flats"},
      {"Ridge Hill Climb", -120, "Hollow Rd, Cedar Falls", 6.5, "Hill climb", 20, 'Y',
       "Ridge Riders", "5415550111", "9th of 41", "00:31:12", "New best up the ridge"},
      {"Coast Gran Fondo", -60, "Harbor Park", 82, "Gran fondo", 65, 'Y', "Coast Events",
       "5415550175", "Finished", "04:36:20", ""},
      {"Airfield Time Trial", 35, "Municipal airfield", 15, "Time trial", 15, 'N',
       "Valley Cycling Club", "5415550188", "", "", "Entry opens next month"},
      {"Spring Classic Road Race", 110, "Orchard Hill circuit", 48, "Road race", 35, 'N',
       "Orchard Wheelmen", "5415550133", "", "", "Cat 3 field"},
  };
  for (const Event& e : events) {
    w.Begin();
    w.Text(1, e.name);
    w.Date(2, today + e.offset);
    w.Text(3, e.place);
    w.Num(4, e.miles);
    w.Text(5, e.kind);
    w.Num(6, e.fee);
    w.Date(7, today + e.offset - 30);
    w.Text(8, std::string(1, e.entered));
    w.Text(9, e.contact);
    w.Text(10, e.phone);
    w.Text(11, e.result);
    w.Text(12, e.time);
    w.Text(13, e.note);
    w.End();
  }
  w.Finish();
}

void WriteRiders() {
  Writer w("RIDERS");
  if (!w.ok()) return;
  struct Rider {
    const char *last, *first, *street, *city, *state, *zip, *phone, *club, *birth, *bike;
    char level;
    const char* note;
  };
  const Rider riders[] = {
      {"Ortiz", "Sam", "22 Depot St", "Cedar Falls", "OR", "974013318", "5415550123",
       "Valley Cycling Club", "02-14-1988", "Larkspur Tempest", 'A', "Sunday long rides"},
      {"Nakamura", "Kenji", "301 Hill Ave", "Cedar Falls", "OR", "974021804", "5415550156",
       "Ridge Riders", "11-30-1979", "Steel tourer", 'B', "Knows every gravel road"},
      {"Brennan", "Maeve", "9 Orchard Ct", "Pine Bluff", "OR", "974059127", "5415550199",
       "Orchard Wheelmen", "07-21-1993", "Aero road", 'A', "Racer, fast on the flat"},
      {"Hale", "Chris", "145 River Rd", "Cedar Falls", "OR", "974011200", "5415550107", "",
       "05-03-1970", "Hybrid", 'C', "Commutes the same way"},
  };
  for (const Rider& r : riders) {
    w.Begin();
    w.Text(1, r.last);
    w.Text(2, r.first);
    w.Text(3, r.street);
    w.Text(4, r.city);
    w.Text(5, r.state);
    w.Text(6, r.zip);
    w.Text(7, r.phone);
    w.Text(8, r.club);
    w.Date(9, services::DateToSerial(r.birth));
    w.Text(10, r.bike);
    w.Text(11, std::string(1, r.level));
    w.Text(12, r.note);
    w.End();
  }
  w.Finish();
}

void WriteGoals(int year) {
  Writer w("GOALS");
  if (!w.ok()) return;
  const int miles[2][12] = {{150, 150, 250, 300, 400, 450, 450, 450, 350, 300, 200, 150},
                            {180, 180, 280, 330, 420, 480, 500, 480, 380, 320, 220, 180}};
  const double speed[2][12] = {{0, 0, 16.0, 16.5, 17.0, 17.5, 17.5, 17.5, 17.0, 16.5, 0, 0},
                               {0, 16.0, 16.5, 17.0, 17.5, 18.0, 18.5, 18.5, 18.0, 17.0, 16.5, 0}};
  for (int k = 0; k < 2; ++k) {
    w.Begin();
    w.Text(1, std::to_string(year - 1 + k));
    double total = 0, sum = 0;
    int n = 0;
    for (int m = 0; m < 12; ++m) {
      w.Num(2 * (m + 1), miles[k][m]);
      w.Num(2 * (m + 1) + 1, speed[k][m]);
      total += miles[k][m];
      if (speed[k][m] != 0) sum += speed[k][m], ++n;
    }
    w.Num(26, total);
    w.Num(27, n ? sum / n : 0);
    w.End();
  }
  w.Finish();
}

// The rides of the fourteen months before today, in date order.
std::vector<Ride> PlanRides(int today, Random& rnd) {
  std::vector<Ride> rides;
  const int first = today - 426;
  for (int day = first; day < today; ++day) {
    const int weekday = RideWeekday(DateText(day));  // 1 Sunday .. 7 Saturday
    const int month = Month(day);
    // Summer rides more: 1 in July, -1 in January.
    const double season = std::cos((month - 7) * 3.14159265 / 6);
    const bool winter = season < -0.4;
    auto add = [&](int type, int route, int bike) {
      const Route& r = kRoutes[route - 1];
      double miles = r.miles > 0 ? r.miles * rnd.Range(0.97, 1.03) : 0;
      double base = 0;
      switch (type) {
        case kIntervals: base = 18.0; break;
        case kTempo: base = 19.2; break;
        case kHills: base = 12.8; break;
        case kLong: base = 17.2; break;
        case kRecovery: base = 14.0; break;
        case kCommuting: base = 13.6; break;
        case kGroup: base = 19.6; break;
        case kRace: base = 22.0; break;
        default: base = 18.5; break;
      }
      const double fitness = 0.9 * (day - first) / 426.0;
      double speed = base + fitness + rnd.Range(-1.2, 1.2) - r.hills * 0.04;
      if (route == kTrainer) miles = speed * rnd.Range(0.75, 1.25);
      int seconds = static_cast<int>(std::lround(miles / speed * 3600));
      Ride ride{day, bike, type, route, std::round(miles * 100) / 100, seconds / 3600,
                seconds / 60 % 60, seconds % 60};
      rides.push_back(ride);
    };
    // The events of the events file that lie in the past were ridden.
    if (day == today - 200) { add(kLong, kCentury, 1); continue; }
    if (day == today - 120) { add(kRace, kRidge, 1); continue; }
    if (day == today - 60) { add(kRace, kCoast, 1); continue; }
    const double p = 0.74 + 0.18 * season;
    if (!rnd.Chance(p)) continue;
    switch (weekday) {
      case 1:  // Sunday: the long ride, or an easy one
        if (winter) add(kIndoor, kTrainer, 1);
        else if (rnd.Chance(0.6)) add(kLong, rnd.Chance(0.3) ? kCentury : kCoast, 1);
        else add(kRecovery, kCanal, 2);
        break;
      case 3:  // Tuesday intervals
        if (winter) add(kIndoor, kTrainer, 1);
        else add(kIntervals, kAirfield, 1);
        break;
      case 5:  // Thursday hills or tempo
        if (winter) add(kIndoor, kTrainer, 1);
        else if (rnd.Chance(0.5)) add(kHills, rnd.Chance(0.5) ? kRidge : kQuarry, 1);
        else add(kTempo, kLake, 1);
        break;
      case 7:  // Saturday with the club, or gravel
        if (rnd.Chance(0.65)) add(kGroup, rnd.Chance(0.5) ? kOrchard : kRiver, 1);
        else add(kLong, kForest, 2);
        break;
      default:  // Monday, Wednesday, Friday: to work and back
        add(kCommuting, kCommute, 3);
        if (rnd.Chance(0.55)) add(kCommuting, kCommute, 3);
        break;
    }
  }
  return rides;
}

int WriteRides(const std::vector<Ride>& rides, Random& rnd) {
  Writer w("RIDE");
  if (!w.ok()) return 0;
  double odometer[4] = {0, kBikes[0].startOdo, kBikes[1].startOdo, kBikes[2].startOdo};
  double weight = 171.0;
  int lastDate = 0, sameDay = 0;
  for (const Ride& r : rides) {
    const Route& route = kRoutes[r.route - 1];
    const int month = Month(r.date);
    const double season = std::cos((month - 7) * 3.14159265 / 6);
    const bool indoor = r.route == kTrainer;
    const int seconds = r.h * 3600 + r.m * 60 + r.s;
    const double speed = AverageSpeed(r.h, r.m, r.s, r.miles);
    sameDay = r.date == lastDate ? sameDay + 1 : 0;
    lastDate = r.date;
    w.Begin();
    w.Date(1, r.date);
    w.Num(2, r.bike);
    w.Num(3, r.h);
    w.Num(4, r.m);
    w.Num(5, r.s);
    // Started: commutes at 7 in the morning and 5 in the afternoon, training after work,
    // weekend rides in the morning.
    int hour = 8;
    char ampm = 'A';
    if (r.type == kCommuting) hour = sameDay ? 5 : 7, ampm = sameDay ? 'P' : 'A';
    else if (r.type == kIntervals || r.type == kTempo || r.type == kHills || indoor)
      hour = 6, ampm = 'P';
    else hour = rnd.Int(7, 9);
    w.Num(6, hour);
    w.Text(7, std::string(1, ampm));
    w.Num(8, r.type);
    const int effort = std::clamp(
        r.type == kRace ? 9 : r.type == kRecovery || r.type == kCommuting ? rnd.Int(2, 4)
                                                                         : rnd.Int(5, 8),
        1, 9);
    w.Text(9, effort >= 7 ? "A" : effort >= 5 ? "B" : "C");
    w.Num(10, r.route);
    w.Num(11, r.miles);
    w.Text(12, std::string(1, route.terrain));
    w.Num(13, route.hills);
    const int climbed = static_cast<int>(route.climb * rnd.Range(0.95, 1.05));
    w.Num(14, climbed);
    w.Num(15, speed);
    // Conditions.
    const int wind = indoor ? 0 : rnd.Int(0, 18);
    w.Num(16, wind);
    w.Num(17, indoor ? 0 : wind < 3 ? 9 : rnd.Int(1, 8));
    const int temp = indoor ? 64 : static_cast<int>(std::lround(58 + 24 * season + rnd.Range(-8, 8)));
    w.Num(18, temp);
    int weather = kSunny;
    if (!indoor) {
      double u = rnd.Unit();
      if (season < 0 && u < 0.25) weather = kRain;
      else if (season < 0 && u < 0.35) weather = temp < 40 ? kCold : kDrizzle;
      else if (u < 0.5) weather = kCloudy;
      else if (u < 0.6) weather = kOvercast;
      else if (season > 0.6 && u < 0.75) weather = kHot;
      else if (u < 0.78 && wind < 6) weather = kFog;
      w.Num(19, weather);
      if (wind >= 13) w.Num(20, kWindy);
    }
    // Heart rate, zones and intervals.
    const int avgHr = r.type == kRace ? rnd.Int(160, 168)
                      : r.type == kRecovery || r.type == kCommuting ? rnd.Int(112, 124)
                      : r.type == kIntervals || r.type == kHills ? rnd.Int(145, 156)
                                                                  : rnd.Int(132, 148);
    w.Num(24, std::min(195, avgHr + rnd.Int(18, 30)));
    w.Num(25, avgHr);
    double hard = r.type == kRace ? 0.55 : r.type == kIntervals || r.type == kHills ? 0.3
                  : r.type == kRecovery || r.type == kCommuting ? 0.0 : 0.1;
    double easy = r.type == kRecovery || r.type == kCommuting ? 0.8 : 0.25;
    int zone[3];
    zone[0] = static_cast<int>(seconds * easy);
    zone[2] = static_cast<int>(seconds * hard);
    zone[1] = seconds - zone[0] - zone[2];
    for (int z = 0; z < 3; ++z) {
      w.Num(26 + 3 * z, zone[z] / 3600);
      w.Num(27 + 3 * z, zone[z] / 60 % 60);
      w.Num(28 + 3 * z, zone[z] % 60);
    }
    if (r.type == kIntervals || (indoor && rnd.Chance(0.5))) {
      w.Num(22, rnd.Int(4, 8));
      w.Num(23, 60 * rnd.Int(2, 5));
    } else if (r.type == kHills) {
      w.Num(22, rnd.Int(4, 6));
      w.Num(23, 60 * rnd.Int(4, 8));
    }
    w.Num(35, r.type == kRace ? 3 : r.type == kCommuting ? 5 : indoor ? 2 : r.type == kLong ? 7 : 2);
    w.Num(36, r.type == kGroup ? rnd.Int(30, 50) : r.type == kRace ? rnd.Int(40, 60) : rnd.Int(0, 8));
    w.Num(37, rnd.Int(6, 9));
    w.Num(38, indoor ? speed + 4 : speed + rnd.Range(8, 18));
    const int cadence = rnd.Int(82, 94);
    w.Num(39, cadence);
    w.Num(40, cadence + rnd.Int(22, 38));
    const int avgPower = static_cast<int>(std::lround(40 + 8.0 * speed + (avgHr - 120) * 1.5 +
                                                      rnd.Range(-10, 10)));
    const int kJ = static_cast<int>(std::lround(avgPower * seconds / 1000.0));
    w.Num(41, std::lround(kJ * 1.05));
    w.Num(42, rnd.Int(48, 56));
    weight = std::max(162.0, weight - 0.02 + rnd.Range(-0.3, 0.3));
    w.Num(43, std::round(weight * 10) / 10);
    if (r.type == kGroup) w.Text(44, "Valley Cycling Club");
    else if (r.type == kLong && rnd.Chance(0.4)) w.Text(44, "Sam Ortiz");
    w.Num(45, kJ);
    w.Num(46, avgPower + rnd.Int(250, 650));
    w.Num(47, avgPower);
    w.Text(48, std::to_string(effort));
    w.Text(49, rnd.Chance(0.7) ? "G" : rnd.Chance(0.8) ? "F" : "P");
    odometer[r.bike] += r.miles;
    w.Num(50, std::round(odometer[r.bike] * 10) / 10);
    w.Num(51, 420 + route.climb / 2);
    w.Num(52, !indoor && rnd.Chance(0.03) ? 1 : 0);
    w.Num(53, r.route == kAirfield ? 5 : 0);
    const int elapsed = seconds / 60 + (indoor ? 0 : rnd.Int(4, 30));
    w.Num(54, elapsed / 60);
    w.Num(55, elapsed % 60);
    w.Num(56, static_cast<int>(std::lround(60 - 15 * season + rnd.Range(-15, 15))));
    w.Num(57, route.hills / 5);
    w.Num(58, static_cast<int>(climbed * rnd.Range(0.95, 1.0)));
    w.Num(59, std::max(1, seconds / 3600 + (season > 0.5 ? 1 : 0)));
    w.Num(60, rnd.Int(22, 36));
    w.Num(61, 168);
    w.Text(62, indoor ? "Y" : "N");
    w.Text(63, r.type == kRace ? "Y" : "N");
    if (r.type == kLong && rnd.Chance(0.3)) w.Text(64, "Steady all day, ate every hour.");
    else if (r.type == kHills && rnd.Chance(0.3)) w.Text(64, "Felt strong on the last climb.");
    else if (weather == kRain) w.Text(64, "Wet roads, took it easy on the bends.");
    w.Num(67, RideWeekday(DateText(r.date)));
    w.End();
  }
  const int n = w.count();
  w.Finish();
  return n;
}

}  // namespace

int WriteSampleLogbook(const std::string& todayText) {
  if (AnyRecords()) return 0;
  const int today = services::DateToSerial(todayText);
  if (today == services::kNotADate) return 0;
  Random rnd{19900315};
  const std::vector<Ride> rides = PlanRides(today, rnd);
  WriteSystem();
  WriteMisc();
  WriteBikes(rides);
  WriteRoutes(rides);
  WriteEvents(today);
  WriteRiders();
  WriteGoals(Year(today));
  return WriteRides(rides, rnd);
}

}  // namespace mainlog
