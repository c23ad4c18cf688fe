#include "mainlog/sample_logbook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "services/calendar.h"
#include "services/files.h"
#include "mainlog/record_writer.h"
#include "mainlog/sample_data.h"
#include "mainlog/starting_lists.h"
#include "records/installed.h"
#include "records/layout.h"
#include "records/record_file.h"
#include "records/ride_arithmetic.h"

namespace mainlog {
namespace {

using namespace sample;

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

namespace bike = records::bike;
namespace events = records::events;
namespace goals = records::goals;
namespace personal = records::personal;
namespace ride = records::ride;
namespace riders = records::riders;
namespace route = records::route;

// The hours, minutes and seconds of the three heart zones of a ride.
const records::Field* const kZones[3][3] = {{&ride::kZ1hours, &ride::kZ1min, &ride::kZ1sec},
                                            {&ride::kZ2hours, &ride::kZ2min, &ride::kZ2sec},
                                            {&ride::kZ3hours, &ride::kZ3min, &ride::kZ3sec}};

using Writer = RecordWriter;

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
                        "GOALS.DAT", "SYSTEM.DAT"})
    if (services::FileSize(services::ResolveDosName(f)).value_or(0) > 0) return true;
  // The lists every new logbook starts with are the sample's own.
  return services::FileSize(services::ResolveDosName("MISC.DAT")).value_or(0) > 0 &&
         !HoldsOnlyStartingLists();
}

void WriteSystem() {
  Writer w(personal::kLayout);
  if (!w.ok()) return;
  w.Begin();
  w.Text(personal::kOwner, "Jordan Avery");
  w.Text(personal::kStreet, "14 Millbrook Lane");
  w.Text(personal::kCity, "Cedar Falls");
  w.Text(personal::kState, "OR");
  w.Text(personal::kZip, "974011234");
  w.Text(personal::kPhone, "5415550142");
  w.Date(personal::kBirth, services::DateToSerial("06-09-1984"));
  w.Num(personal::kSweight, 168.5);
  w.Num(personal::kHeight, 70.5);
  w.Num(personal::kSresthr, 52);
  w.Num(personal::kSmaxhr, 186);
  w.Num(personal::kSthreshr, 168);
  w.Num(personal::kFtp, 245);
  w.Text(personal::kLicence, "CAT3");
  w.Text(personal::kPrinter, "E");
  w.End();
  (void)w.Finish();
}

void WriteBikes(const std::vector<Ride>& rides) {
  Writer w(bike::kLayout);
  if (!w.ok()) return;
  for (const Bike& b : kBikes) {
    w.Begin();
    w.Text(bike::kBikename, b.name);
    w.Text(bike::kMake, b.make);
    w.Text(bike::kModel, b.model);
    w.Text(bike::kByear, std::to_string(b.year));
    w.Date(bike::kBought, services::DateToSerial(b.bought));
    w.Num(bike::kPrice, b.price);
    w.Num(bike::kFramesiz, b.frame);
    w.Text(bike::kWheels, b.wheels);
    w.Num(bike::kBweight, b.weight);
    w.Text(bike::kChainrng, b.rings);
    w.Text(bike::kCogs, b.cogs);
    w.Num(bike::kStartodo, b.startOdo);
    w.Text(bike::kSerial, b.serial);
    w.Text(bike::kBnote1, b.note);
    w.End();
  }
  (void)rides;
  (void)w.Finish();
}

void WriteRoutes(const std::vector<Ride>& rides) {
  Writer w(route::kLayout);
  if (!w.ok()) return;
  for (int k = 1; k <= kRouteCount; ++k) {
    const Route& r = kRoutes[k - 1];
    int first = records::kNoDate, times = 0;
    double best = 0;
    for (const Ride& ride : rides) {
      if (ride.route != k) continue;
      if (times++ == 0) first = ride.date;
      best = std::max(best, records::AverageSpeed(ride.h, ride.m, ride.s, ride.miles));
    }
    w.Begin();
    w.Text(route::kRtname, r.name);
    w.Text(route::kRtstart, r.start);
    w.Text(route::kRtfinish, r.finish);
    w.Num(route::kRtmiles, r.miles);
    w.Num(route::kRtclimb, r.climb);
    w.Num(route::kRthills, r.hills);
    w.Text(route::kSurface, r.surface);
    w.Text(route::kTraffic, std::string(1, r.traffic));
    w.Text(route::kRating, std::string(1, r.rating));
    w.Date(route::kRtfirst, first);
    w.Num(route::kRttimes, times);
    w.Num(route::kRtbest, std::round(best * 10) / 10);
    const records::Field* directions[] = {&route::kRtdir1, &route::kRtdir2, &route::kRtdir3};
    for (int d = 0; d < 3; ++d) w.Text(*directions[d], r.directions[d]);
    w.Text(route::kRtloop, std::string(1, r.loop));
    w.Text(route::kRtcode, r.code);
    w.End();
  }
  (void)w.Finish();
}

void WriteEvents(int today) {
  Writer w(events::kLayout);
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
    w.Text(events::kEvname, e.name);
    w.Date(events::kEvdate, today + e.offset);
    w.Text(events::kEvplace, e.place);
    w.Num(events::kEvmiles, e.miles);
    w.Text(events::kEvkind, e.kind);
    w.Num(events::kEvfee, e.fee);
    w.Date(events::kEventry, today + e.offset - 30);
    w.Text(events::kEntered, std::string(1, e.entered));
    w.Text(events::kContact, e.contact);
    w.Text(events::kEvphone, e.phone);
    w.Text(events::kResult, e.result);
    w.Text(events::kEvtime, e.time);
    w.Text(events::kEvnote1, e.note);
    w.End();
  }
  (void)w.Finish();
}

void WriteRiders() {
  Writer w(riders::kLayout);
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
    w.Text(riders::kLastname, r.last);
    w.Text(riders::kFirstnam, r.first);
    w.Text(riders::kRstreet, r.street);
    w.Text(riders::kRcity, r.city);
    w.Text(riders::kRstate, r.state);
    w.Text(riders::kRzip, r.zip);
    w.Text(riders::kRphone, r.phone);
    w.Text(riders::kRclub, r.club);
    w.Date(riders::kRbirth, services::DateToSerial(r.birth));
    w.Text(riders::kRbike, r.bike);
    w.Text(riders::kRlevel, std::string(1, r.level));
    w.Text(riders::kRnotes, r.note);
    w.End();
  }
  (void)w.Finish();
}

void WriteGoals(int year) {
  Writer w(goals::kLayout);
  if (!w.ok()) return;
  const int miles[2][12] = {{150, 150, 250, 300, 400, 450, 450, 450, 350, 300, 200, 150},
                            {180, 180, 280, 330, 420, 480, 500, 480, 380, 320, 220, 180}};
  const double speed[2][12] = {{0, 0, 16.0, 16.5, 17.0, 17.5, 17.5, 17.5, 17.0, 16.5, 0, 0},
                               {0, 16.0, 16.5, 17.0, 17.5, 18.0, 18.5, 18.5, 18.0, 17.0, 16.5, 0}};
  for (int k = 0; k < 2; ++k) {
    w.Begin();
    w.Text(goals::kGyear, std::to_string(year - 1 + k));
    double total = 0, sum = 0;
    int n = 0;
    for (int m = 0; m < 12; ++m) {
      w.Num(goals::MilesOf(m + 1), miles[k][m]);
      w.Num(goals::SpeedOf(m + 1), speed[k][m]);
      total += miles[k][m];
      if (speed[k][m] != 0) sum += speed[k][m], ++n;
    }
    w.Num(goals::kGtotal, total);
    w.Num(goals::kGaverage, n ? sum / n : 0);
    w.End();
  }
  (void)w.Finish();
}

// The rides of the fourteen months before today, in date order.
std::vector<Ride> PlanRides(int today, Random& rnd) {
  std::vector<Ride> rides;
  const int first = today - 426;
  for (int day = first; day < today; ++day) {
    const int weekday = records::RideWeekday(DateText(day));  // 1 Sunday .. 7 Saturday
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

// What the parts of a ride's record are worked out from.
struct RideFacts {
  const Ride& r;
  const Route& route;
  double season;  // 1 in July, -1 in January
  bool indoor;
  int seconds;
  double speed;
};

// Time, start, type, grade, route and distance; the effort (1 to 9) and the climbing.
std::pair<int, int> WriteStart(const Writer& w, const RideFacts& x, int sameDay, Random& rnd) {
  const Ride& r = x.r;
  w.Date(ride::kRdate, r.date);
  w.Num(ride::kRbike, r.bike);
  w.Num(ride::kHours, r.h);
  w.Num(ride::kMinutes, r.m);
  w.Num(ride::kSeconds, r.s);
  // Started: commutes at 7 in the morning and 5 in the afternoon, training after work,
  // weekend rides in the morning.
  int hour = 8;
  char ampm = 'A';
  if (r.type == kCommuting) hour = sameDay ? 5 : 7, ampm = sameDay ? 'P' : 'A';
  else if (r.type == kIntervals || r.type == kTempo || r.type == kHills || x.indoor)
    hour = 6, ampm = 'P';
  else hour = rnd.Int(7, 9);
  w.Num(ride::kStarthr, hour);
  w.Text(ride::kAmpm, std::string(1, ampm));
  w.Num(ride::kRtype, r.type);
  const int effort = std::clamp(
      r.type == kRace ? 9 : r.type == kRecovery || r.type == kCommuting ? rnd.Int(2, 4)
                                                                       : rnd.Int(5, 8),
      1, 9);
  w.Text(ride::kGrade, effort >= 7 ? "A" : effort >= 5 ? "B" : "C");
  w.Num(ride::kRroute, r.route);
  w.Num(ride::kMiles, r.miles);
  w.Text(ride::kTerrain, std::string(1, x.route.terrain));
  w.Num(ride::kHills, x.route.hills);
  const int climbed = static_cast<int>(x.route.climb * rnd.Range(0.95, 1.05));
  w.Num(ride::kClimbed, climbed);
  w.Num(ride::kAvgspeed, x.speed);
  return {effort, climbed};
}

// Wind, temperature and weather; the weather.
int WriteConditions(const Writer& w, const RideFacts& x, Random& rnd) {
  const int wind = x.indoor ? 0 : rnd.Int(0, 18);
  w.Num(ride::kWindspd, wind);
  w.Num(ride::kWinddir, x.indoor ? 0 : wind < 3 ? 9 : rnd.Int(1, 8));
  const int temp = x.indoor ? 64 : static_cast<int>(std::lround(58 + 24 * x.season + rnd.Range(-8, 8)));
  w.Num(ride::kTemp, temp);
  int weather = kSunny;
  if (!x.indoor) {
    double u = rnd.Unit();
    if (x.season < 0 && u < 0.25) weather = kRain;
    else if (x.season < 0 && u < 0.35) weather = temp < 40 ? kCold : kDrizzle;
    else if (u < 0.5) weather = kCloudy;
    else if (u < 0.6) weather = kOvercast;
    else if (x.season > 0.6 && u < 0.75) weather = kHot;
    else if (u < 0.78 && wind < 6) weather = kFog;
    w.Num(ride::kWeather1, weather);
    if (wind >= 13) w.Num(ride::kWeather2, kWindy);
  }
  return weather;
}

// Heart rate, zones and intervals; the average heart rate.
int WriteHeart(const Writer& w, const RideFacts& x, Random& rnd) {
  const Ride& r = x.r;
  const int avgHr = r.type == kRace ? rnd.Int(160, 168)
                    : r.type == kRecovery || r.type == kCommuting ? rnd.Int(112, 124)
                    : r.type == kIntervals || r.type == kHills ? rnd.Int(145, 156)
                                                                : rnd.Int(132, 148);
  w.Num(ride::kMaxhr, std::min(195, avgHr + rnd.Int(18, 30)));
  w.Num(ride::kAvghr, avgHr);
  double hard = r.type == kRace ? 0.55 : r.type == kIntervals || r.type == kHills ? 0.3
                : r.type == kRecovery || r.type == kCommuting ? 0.0 : 0.1;
  double easy = r.type == kRecovery || r.type == kCommuting ? 0.8 : 0.25;
  int zone[3];
  zone[0] = static_cast<int>(x.seconds * easy);
  zone[2] = static_cast<int>(x.seconds * hard);
  zone[1] = x.seconds - zone[0] - zone[2];
  for (int z = 0; z < 3; ++z) {
    w.Num(*kZones[z][0], zone[z] / 3600);
    w.Num(*kZones[z][1], zone[z] / 60 % 60);
    w.Num(*kZones[z][2], zone[z] % 60);
  }
  if (r.type == kIntervals || (x.indoor && rnd.Chance(0.5))) {
    w.Num(ride::kIntcount, rnd.Int(4, 8));
    w.Num(ride::kIntlen, 60 * rnd.Int(2, 5));
  } else if (r.type == kHills) {
    w.Num(ride::kIntcount, rnd.Int(4, 6));
    w.Num(ride::kIntlen, 60 * rnd.Int(4, 8));
  }
  return avgHr;
}

// The bike's odometer and the rider's weight, carried from ride to ride.
struct Carried {
  double odometer[4] = {0, kBikes[0].startOdo, kBikes[1].startOdo, kBikes[2].startOdo};
  double weight = 171.0;
};

// Position, power, body and bike, the rest of the ride and its note.
void WriteTheRest(const Writer& w, const RideFacts& x, int effort, int climbed, int avgHr, int weather,
                  Carried& carried, Random& rnd) {
  const Ride& r = x.r;
  const bool indoor = x.indoor;
  const double speed = x.speed;
  w.Num(ride::kPosition, r.type == kRace ? 3 : r.type == kCommuting ? 5 : indoor ? 2 : r.type == kLong ? 7 : 2);
  w.Num(ride::kDrafting, r.type == kGroup ? rnd.Int(30, 50) : r.type == kRace ? rnd.Int(40, 60) : rnd.Int(0, 8));
  w.Num(ride::kSleep, rnd.Int(6, 9));
  w.Num(ride::kMaxspeed, indoor ? speed + 4 : speed + rnd.Range(8, 18));
  const int cadence = rnd.Int(82, 94);
  w.Num(ride::kCadence, cadence);
  w.Num(ride::kMaxcad, cadence + rnd.Int(22, 38));
  const int avgPower = static_cast<int>(std::lround(40 + 8.0 * speed + (avgHr - 120) * 1.5 +
                                                    rnd.Range(-10, 10)));
  const int kJ = static_cast<int>(std::lround(avgPower * x.seconds / 1000.0));
  w.Num(ride::kCalories, std::lround(kJ * 1.05));
  w.Num(ride::kResthr, rnd.Int(48, 56));
  carried.weight = std::max(162.0, carried.weight - 0.02 + rnd.Range(-0.3, 0.3));
  w.Num(ride::kWeight, std::round(carried.weight * 10) / 10);
  if (r.type == kGroup) w.Text(ride::kCompany, "Valley Cycling Club");
  else if (r.type == kLong && rnd.Chance(0.4)) w.Text(ride::kCompany, "Sam Ortiz");
  w.Num(ride::kKjoules, kJ);
  w.Num(ride::kMaxpower, avgPower + rnd.Int(250, 650));
  w.Num(ride::kAvgpower, avgPower);
  w.Text(ride::kEffort, std::to_string(effort));
  w.Text(ride::kFeel, rnd.Chance(0.7) ? "G" : rnd.Chance(0.8) ? "F" : "P");
  carried.odometer[r.bike] += r.miles;
  w.Num(ride::kOdometer, std::round(carried.odometer[r.bike] * 10) / 10);
  w.Num(ride::kElevmax, 420 + x.route.climb / 2);
  w.Num(ride::kFlats, !indoor && rnd.Chance(0.03) ? 1 : 0);
  w.Num(ride::kLaps, r.route == kAirfield ? 5 : 0);
  const int elapsed = x.seconds / 60 + (indoor ? 0 : rnd.Int(4, 30));
  w.Num(ride::kElapsedh, elapsed / 60);
  w.Num(ride::kElapsedm, elapsed % 60);
  w.Num(ride::kHumidity, static_cast<int>(std::lround(60 - 15 * x.season + rnd.Range(-15, 15))));
  w.Num(ride::kClimbs, x.route.hills / 5);
  w.Num(ride::kDescent, static_cast<int>(climbed * rnd.Range(0.95, 1.0)));
  w.Num(ride::kWater, std::max(1, x.seconds / 3600 + (x.season > 0.5 ? 1 : 0)));
  w.Num(ride::kHrrecov, rnd.Int(22, 36));
  w.Num(ride::kThreshhr, 168);
  w.Text(ride::kIndoor, indoor ? "Y" : "N");
  w.Text(ride::kRace, r.type == kRace ? "Y" : "N");
  if (r.type == kLong && rnd.Chance(0.3)) w.Text(ride::kNote1, "Steady all day, ate every hour.");
  else if (r.type == kHills && rnd.Chance(0.3)) w.Text(ride::kNote1, "Felt strong on the last climb.");
  else if (weather == kRain) w.Text(ride::kNote1, "Wet roads, took it easy on the bends.");
  w.Num(ride::kWeekday, records::RideWeekday(DateText(r.date)));
}

int WriteRides(const std::vector<Ride>& rides, Random& rnd) {
  Writer w(ride::kLayout);
  if (!w.ok()) return 0;
  Carried carried;
  int lastDate = 0, sameDay = 0;
  for (const Ride& r : rides) {
    const RideFacts x{r, kRoutes[r.route - 1], std::cos((Month(r.date) - 7) * 3.14159265 / 6), r.route == kTrainer,
                      r.h * 3600 + r.m * 60 + r.s, records::AverageSpeed(r.h, r.m, r.s, r.miles)};
    sameDay = r.date == lastDate ? sameDay + 1 : 0;
    lastDate = r.date;
    w.Begin();
    const auto [effort, climbed] = WriteStart(w, x, sameDay, rnd);
    const int weather = WriteConditions(w, x, rnd);
    const int avgHr = WriteHeart(w, x, rnd);
    WriteTheRest(w, x, effort, climbed, avgHr, weather, carried, rnd);
    w.End();
  }
  const int n = w.count();
  (void)w.Finish();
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
  (void)WriteStartingLists();
  WriteBikes(rides);
  WriteRoutes(rides);
  WriteEvents(today);
  WriteRiders();
  WriteGoals(Year(today));
  return WriteRides(rides, rnd);
}

}  // namespace mainlog
