#include "graphdata/fitness_graph.h"

#include <gtest/gtest.h>

#include "services/calendar.h"

namespace graphdata {
namespace {

int Day(const char* date) { return services::DateToSerial(date); }

TEST(FitnessGraph, EachMonthsEndUpToTodayAsThreeLines) {
  // A hard week in February, then nothing.
  std::vector<ridestudy::DatedLoad> loads;
  for (int d = 0; d < 7; ++d) loads.push_back({Day("02-10-2026") + d, 150});
  const auto days = ridestudy::FitnessByDay(loads, Day("01-01-2026"), Day("04-15-2026"));
  auto chart = FitnessChartOf(days, 2026, Day("04-15-2026"), {"Fitness and Fatigue_the year 2026", "Legend", "Month"});
  ASSERT_TRUE(chart) << chart.message();
  EXPECT_EQ(chart->kind, exchange::chart_kind::kLine);
  ASSERT_EQ(chart->items, 4);  // January to April: the month under way ends today
  ASSERT_EQ(chart->series, 3);
  const auto on = [&](const char* date) {
    for (const auto& d : days)
      if (d.serial == Day(date)) return d;
    return ridestudy::DayLoad{};
  };
  const char* ends[] = {"01-31-2026", "02-28-2026", "03-31-2026", "04-15-2026"};
  for (int m = 0; m < 4; ++m) {
    const auto d = on(ends[m]);
    EXPECT_NEAR(chart->Value(m, 0), d.fitness, 0.051) << ends[m];
    EXPECT_NEAR(chart->Value(m, 1), d.fatigue, 0.051) << ends[m];
    EXPECT_NEAR(chart->Value(m, 2), d.form, 0.051) << ends[m];
  }
  // Fresh after the hard week: form above 0 at the end of March; the axis reaches every value.
  EXPECT_GT(chart->Value(2, 2), 0);
  for (float v : chart->values) {
    EXPECT_LE(v, chart->maximum);
    EXPECT_GE(v, chart->minimum);
  }
  EXPECT_EQ((chart->maximum - chart->minimum) % 4, 0);
  EXPECT_EQ(chart->legend, (std::vector<std::string>{"Legend", "Fitness", "Fatigue", "Form"}));
  EXPECT_EQ(chart->category[2], "Feb");
}

TEST(FitnessGraph, AYearWithoutLoadsOrStillToComeIsNoChart) {
  const auto none = ridestudy::FitnessByDay({}, Day("01-01-2026"), Day("12-31-2026"));
  EXPECT_FALSE(FitnessChartOf(none, 2026, Day("12-31-2026"), {}));
  const auto later = ridestudy::FitnessByDay({{Day("01-05-2026"), 100}}, Day("01-01-2027"), Day("01-01-2027"));
  EXPECT_FALSE(FitnessChartOf(later, 2027, Day("12-31-2026"), {}));
}

}  // namespace
}  // namespace graphdata
