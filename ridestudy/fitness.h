#pragma once
// Fitness, fatigue and form day by day from the rides' loads: each day's load (the sum of
// its rides) moves fitness a 42nd and fatigue a 7th of the way to it. Form on a day is the
// fitness less the fatigue of the day before: how fresh the rider comes to that day's rides.
#include <vector>

namespace ridestudy {

inline constexpr int kFitnessDays = 42, kFatigueDays = 7;

struct DayLoad {
  int serial = 0;
  double load = 0, fitness = 0, fatigue = 0, form = 0;
};

struct DatedLoad {
  int serial = 0;
  double load = 0;
};

// One row a day from `from` to `to` (day serials, from <= to). The recurrences start at 0
// on the day before the first load or `from`, whichever is earlier, so that rows from a
// later day carry what came before.
std::vector<DayLoad> FitnessByDay(const std::vector<DatedLoad>& loads, int from, int to);

}  // namespace ridestudy
