#include "ridestudy/fitness.h"

#include <algorithm>

namespace ridestudy {

std::vector<DayLoad> FitnessByDay(const std::vector<DatedLoad>& loads, int from, int to) {
  std::vector<DayLoad> rows;
  if (to < from) return rows;
  int first = from;
  for (const DatedLoad& l : loads) first = std::min(first, l.serial);
  // Loads added into one slot a day; a day past `to` cannot change a row.
  std::vector<double> byDay(static_cast<size_t>(to - first + 1), 0.0);
  for (const DatedLoad& l : loads)
    if (l.serial <= to) byDay[static_cast<size_t>(l.serial - first)] += l.load;
  rows.reserve(static_cast<size_t>(to - from + 1));
  double fitness = 0, fatigue = 0;
  for (int d = first; d <= to; ++d) {
    const double load = byDay[static_cast<size_t>(d - first)];
    const double form = fitness - fatigue;
    fitness += (load - fitness) / kFitnessDays;
    fatigue += (load - fatigue) / kFatigueDays;
    if (d >= from) rows.push_back({d, load, fitness, fatigue, form});
  }
  return rows;
}

}  // namespace ridestudy
