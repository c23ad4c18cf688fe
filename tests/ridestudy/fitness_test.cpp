#include "ridestudy/fitness.h"

#include <gtest/gtest.h>

namespace ridestudy {
namespace {

// The recurrences worked out by hand, day by day.
TEST(FitnessByDay, TheRecurrencesDayByDay) {
  const auto rows = FitnessByDay({{10, 84}, {12, 42}, {12, 42}}, 10, 13);
  ASSERT_EQ(rows.size(), 4u);
  double fit = 0, fat = 0;
  const double loads[] = {84, 0, 84, 0};
  for (int i = 0; i < 4; ++i) {
    const double form = fit - fat;
    fit = fit + (loads[i] - fit) / 42;
    fat = fat + (loads[i] - fat) / 7;
    EXPECT_EQ(rows[i].serial, 10 + i);
    EXPECT_DOUBLE_EQ(rows[i].load, loads[i]);
    EXPECT_DOUBLE_EQ(rows[i].fitness, fit) << i;
    EXPECT_DOUBLE_EQ(rows[i].fatigue, fat) << i;
    EXPECT_DOUBLE_EQ(rows[i].form, form) << i;
  }
  EXPECT_DOUBLE_EQ(rows[0].fitness, 2.0);
  EXPECT_DOUBLE_EQ(rows[0].fatigue, 12.0);
  EXPECT_DOUBLE_EQ(rows[1].form, 2.0 - 12.0);
}

TEST(FitnessByDay, RowsFromALaterDayCarryWhatCameBefore) {
  const std::vector<DatedLoad> loads = {{1, 100}, {2, 100}, {30, 50}};
  const auto all = FitnessByDay(loads, 1, 40);
  const auto late = FitnessByDay(loads, 20, 40);
  ASSERT_EQ(late.size(), 21u);
  EXPECT_DOUBLE_EQ(late.front().fitness, all[19].fitness);
  EXPECT_DOUBLE_EQ(late.back().fatigue, all.back().fatigue);
  // A ride after the last day asked for changes nothing; an empty range has no rows.
  EXPECT_EQ(FitnessByDay({{50, 100}}, 1, 3).back().fitness, 0);
  EXPECT_TRUE(FitnessByDay(loads, 5, 4).empty());
}

}  // namespace
}  // namespace ridestudy
