#pragma once
// The sample logbook's fixed data: its routes and bikes (the rides
// themselves are made up from these by sample_logbook.cpp).
#include <cstdint>

namespace mainlog::sample {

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

inline constexpr Route kRoutes[] = {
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
inline constexpr int kRouteCount = sizeof kRoutes / sizeof kRoutes[0];
enum RouteNo { kRiver = 1, kLake, kRidge, kCommute, kCentury, kOrchard, kQuarry, kCoast,
               kAirfield, kForest, kCanal, kTrainer };

// The ride types and weathers of the sample are the starting lists (starting_lists.h), by
// their record numbers.
enum TypeNo { kIntervals = 1, kTempo, kHills, kLong, kRecovery, kCommuting, kGroup, kRace,
              kIndoor };
enum WeatherNo { kSunny = 1, kCloudy, kOvercast, kWindy, kRain, kDrizzle, kHot, kCold, kFog };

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
inline constexpr Bike kBikes[] = {
    {"Road bike", "Larkspur", "Tempest SL", 2021, "04-17-2021", 2450, 56, "700x25", 18.2,
     "50/34", "11-30 11-speed", 4210, "LK21T5604412", "Race wheels, rides"},
    {"Gravel bike", "Fieldcraft", "Ranger 2", 2023, "09-02-2023", 1890, 56, "700x40", 22.6,
     "40", "10-44 12-speed", 860, "FC23R2-0981", "Tubeless, 35 psi"},
    {"Commuter", "Cityline", "Porter 8", 2018, "03-11-2018", 720, 57, "700x35", 27.9, "42",
     "8-speed hub", 6130, "CL18P8-55120", "Fenders and rack"},
};

}  // namespace mainlog::sample
