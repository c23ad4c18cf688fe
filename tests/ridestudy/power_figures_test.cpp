#include "ridestudy/power_figures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ridestudy {
namespace {

Track Steady(int seconds, int watts, double from = 1000.0) {
  Track t;
  for (int s = 0; s < seconds; ++s) {
    TrackSample p;
    p.time = from + s;
    p.power = watts;
    t.samples.push_back(p);
  }
  return t;
}

TEST(SecondGrid, AGapIsStoppedSecondsAndAFractionTakesItsSecond) {
  Track t;
  TrackSample a, b, c;
  a.time = 100.4, a.power = 200, a.heartRate = 120;
  b.time = 103.9, b.power = 300;  // seconds 101 and 102 carry no record
  c.time = 103.2, c.power = 250;  // the same second as b: the later record in the file wins
  t.samples = {a, b, c};
  const SecondGrid g = MakeSecondGrid(t);
  ASSERT_EQ(g.seconds, 4);
  EXPECT_EQ(g.power, (std::vector<int>{200, 0, 0, 250}));
  ASSERT_EQ(g.heartRate.size(), 4u);
  EXPECT_EQ(g.heartRate[0], 120);
  EXPECT_FALSE(g.heartRate[1].has_value());
}

TEST(SecondGrid, NoChannelLeavesItEmpty) {
  Track t;
  TrackSample a;
  a.time = 5;
  t.samples = {a};
  const SecondGrid g = MakeSecondGrid(t);
  EXPECT_EQ(g.seconds, 1);
  EXPECT_TRUE(g.power.empty());
  EXPECT_TRUE(g.heartRate.empty());
  EXPECT_EQ(MakeSecondGrid(Track{}).seconds, 0);
}

TEST(BestMeanPower, WindowsOverTheGrid) {
  const std::vector<int> p = {100, 400, 400, 100, 0, 500};
  struct Case {
    int window;
    std::optional<double> best;
  } cases[] = {{1, 500}, {2, 400}, {3, 300}, {6, 250}, {7, std::nullopt}, {0, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(BestMeanPower(p, c.window), c.best) << c.window;
}

TEST(BestMeanHeartRate, NeedsNinetyPercentOfTheWindow) {
  // Ten seconds: a window of 10 needs 9 values.
  std::vector<std::optional<int>> hr(10, 150);
  EXPECT_DOUBLE_EQ(*BestMeanHeartRate(hr, 10), 150);
  hr[3] = std::nullopt;
  EXPECT_DOUBLE_EQ(*BestMeanHeartRate(hr, 10), 150);  // 9 of 10: the mean of those 9
  hr[4] = std::nullopt;
  EXPECT_FALSE(BestMeanHeartRate(hr, 10).has_value());  // 8 of 10
  EXPECT_DOUBLE_EQ(*BestMeanHeartRate(hr, 5), 150);
}

TEST(NormalizedPower, SteadyRideIsItsPowerAndSurgesWeighMore) {
  EXPECT_FALSE(NormalizedPower(std::vector<int>(29, 200)).has_value());
  EXPECT_NEAR(*NormalizedPower(std::vector<int>(3600, 200)), 200, 1e-9);
  // Half an hour at 300 W and half an hour stopped: the mean is 150, the normalized power
  // near the fourth root of half of 300^4.
  std::vector<int> p(1800, 300);
  p.resize(3600, 0);
  const double np = *NormalizedPower(p);
  EXPECT_GT(np, 240);
  EXPECT_LT(np, 255);
}

TEST(PowerFigures, IntensityAndStressOnlyWithAThreshold) {
  const SecondGrid g = MakeSecondGrid(Steady(7200, 250));
  const PowerFigures with = WorkOutPowerFigures(g, 250);
  EXPECT_NEAR(*with.intensity, 1.0, 1e-9);
  EXPECT_NEAR(*with.trainingStress, 2 * 100, 1e-6);  // two hours at threshold
  EXPECT_NEAR(*with.bestPower[4], 250, 1e-9);
  const PowerFigures without = WorkOutPowerFigures(g, std::nullopt);
  EXPECT_TRUE(without.normalizedPower.has_value());
  EXPECT_FALSE(without.intensity.has_value());
  EXPECT_FALSE(WorkOutPowerFigures(g, 0).trainingStress.has_value());
  // A 10-minute ride has a 5-minute best but no 20-minute one.
  const PowerFigures shortRide = WorkOutPowerFigures(MakeSecondGrid(Steady(600, 180)), 200);
  EXPECT_TRUE(shortRide.bestPower[2].has_value());
  EXPECT_FALSE(shortRide.bestPower[3].has_value());
}

}  // namespace
}  // namespace ridestudy
