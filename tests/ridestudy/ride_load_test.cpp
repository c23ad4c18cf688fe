#include "ridestudy/ride_load.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ridestudy/load_figures_text.h"

namespace ridestudy {
namespace {

SecondGrid Grid(int seconds, std::optional<int> watts, std::optional<int> hr) {
  SecondGrid g;
  g.seconds = seconds;
  if (watts) g.power.assign(static_cast<size_t>(seconds), *watts);
  if (hr) g.heartRate.assign(static_cast<size_t>(seconds), *hr);
  return g;
}

TEST(WorkOutLoad, TheBestWayTheDataAllows) {
  const RideFields hour{.serial = 1, .hours = 1, .avgHeartRate = 150, .effort = 7};
  const SecondGrid powerAndHr = Grid(3600, 200, 150), hrOnly = Grid(3600, std::nullopt, 150);
  const Threshold both{200, 150}, hrOnlyThreshold{std::nullopt, 150}, none{};
  struct Case {
    const char* what;
    RideFields ride;
    Threshold t;
    const SecondGrid* grid;
    LoadSource source;
    double load;
  } cases[] = {
      {"power against threshold power", hour, both, &powerAndHr, LoadSource::kPower, 100},
      {"no threshold power: heart rate", hour, hrOnlyThreshold, &powerAndHr, LoadSource::kHeartRatePoints, 100},
      {"no power: heart-rate points", hour, both, &hrOnly, LoadSource::kHeartRatePoints, 100},
      {"no recording: average heart rate", hour, both, nullptr, LoadSource::kHeartRateAverage, 100},
      {"no threshold at all: effort", hour, none, &powerAndHr, LoadSource::kEffort, 100},
      {"effort 5 without effort", {.serial = 1, .hours = 2, .avgHeartRate = {}, .effort = {}}, none, nullptr, LoadSource::kEffort, 2 * 100.0 * 25 / 49},
      {"no time, no load", {.serial = 1, .hours = 0, .avgHeartRate = {}, .effort = 9}, none, nullptr, LoadSource::kNone, 0},
      {"no average heart rate: the zone times",
       {.serial = 1, .hours = 2, .avgHeartRate = {}, .effort = 7, .zoneHours = {1, 0.5, 0.5}}, both, nullptr,
       LoadSource::kHeartZones, (0.65 * 0.65 + 0.5 * 0.8 * 0.8 + 0.5 * 0.95 * 0.95) * 100},
  };
  for (const Case& c : cases) {
    const RideLoad l = WorkOutLoad(c.ride, c.t, c.grid);
    EXPECT_EQ(l.source, c.source) << c.what;
    EXPECT_NEAR(l.load, c.load, 1e-6) << c.what;
  }
  EXPECT_EQ(LoadSourceName(LoadSource::kEffort), "ride time and effort");
}

// The kept figures read back as the very doubles written, so a kept load is the read one.
TEST(LoadFiguresText, ReadsBackWhatItWrote) {
  const LoadFigures cases[] = {
      {21600, 231.0 / 3 + 1e-9, 123456789012LL},
      {45, std::nextafter(200.0, 300.0), std::nullopt},
      {7200, std::nullopt, 0},
      {0, std::nullopt, std::nullopt},
  };
  for (const LoadFigures& f : cases) {
    const std::string text = LoadFiguresText(f);
    EXPECT_EQ(ParseLoadFigures(text), f) << text;
  }
}

}  // namespace
}  // namespace ridestudy
