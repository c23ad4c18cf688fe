#include "graphdata/fitness_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphdata/items.h"
#include "records/installed.h"
#include "records/record_file.h"
#include "ridestudy/logbook_loads.h"
#include "services/calendar.h"
#include "services/errortrap.h"

namespace graphdata {
namespace {

constexpr const char* kNoLoadMessage =
    "No ride of that year has a load: there is no fitness or fatigue to draw.  Press a key.";

int FirstDayOf(int month, int year) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-01-%04d", month, year);
  return services::DateToSerial(text);
}
int LastDayOf(int month, int year) {
  return (month == 12 ? FirstDayOf(1, year + 1) : FirstDayOf(month + 1, year)) - 1;
}

// Tens below and above, so that the axis falls into four whole steps.
exchange::ChartData WithAxis(exchange::ChartData c) {
  double low = 0, high = 0;
  for (float v : c.values) low = std::min<double>(low, v), high = std::max<double>(high, v);
  long lo = static_cast<long>(std::floor(low / 10)) * 10, hi = static_cast<long>(std::ceil(high / 10)) * 10;
  if (hi == lo) hi = lo + 40;
  while ((hi - lo) % 40 != 0) hi += 10;
  c.maximum = static_cast<int>(hi);
  c.minimum = static_cast<int>(lo);
  c.step = static_cast<int>((hi - lo) / 4);
  return c;
}

}  // namespace

services::Result<exchange::ChartData> FitnessChartOf(const std::vector<ridestudy::DayLoad>& days, int year,
                                                     int today, const FitnessChartTexts& texts) {
  std::vector<const ridestudy::DayLoad*> ends;
  for (int m = 1; m <= 12; ++m) {
    if (FirstDayOf(m, year) > today) break;
    const int end = std::min(LastDayOf(m, year), today);
    const auto it = std::find_if(days.begin(), days.end(), [&](const ridestudy::DayLoad& d) { return d.serial == end; });
    ends.push_back(it == days.end() ? nullptr : &*it);
  }
  const bool any = std::any_of(ends.begin(), ends.end(), [](const ridestudy::DayLoad* d) {
    return d && (d->fitness > 0.05 || d->fatigue > 0.05);
  });
  if (!any) return services::Fail(kNoLoadMessage);
  exchange::ChartData c;
  c.kind = exchange::chart_kind::kLine;
  c.measureCaption = "Load";
  c.items = static_cast<int>(ends.size());
  c.series = 3;
  for (int series = 0; series < 3; ++series)
    for (const ridestudy::DayLoad* d : ends) {
      const double v = !d ? 0 : series == 0 ? d->fitness : series == 1 ? d->fatigue : d->form;
      c.values.push_back(static_cast<float>(std::round(v * 10) / 10));
    }
  c.category.push_back(texts.categoryCaption);
  for (size_t m = 1; m <= ends.size(); ++m) c.category.push_back(MonthAbbreviation(static_cast<int>(m)));
  c.legend = {texts.legendCaption, "Fitness", "Fatigue", "Form"};
  c.title = texts.title;
  return WithAxis(std::move(c));
}

services::Result<exchange::ChartData> CompileFitnessChart(int year, const FitnessChartTexts& texts,
                                                          const ridestudy::RecordingShelf* shelf) {
  auto rides = records::ReadWholeFile("RIDE.DAT", records::ride::kLength);
  records::FileView none;
  if (!rides && rides.failure().number != services::kFileNotFoundError) return rides.failure();
  auto thresholds = ridestudy::LoadThresholds();
  if (!thresholds) return thresholds.failure();
  const auto loads = ridestudy::LoadsOfRides(rides ? *rides : none, *thresholds, shelf);
  const int today = services::DateToSerial(services::TodayText());
  const int from = FirstDayOf(1, year);
  const int to = std::min(LastDayOf(12, year), std::max(today, from));
  return FitnessChartOf(ridestudy::FitnessByDay(ridestudy::DatedLoads(loads), from, to), year, today, texts);
}

}  // namespace graphdata
