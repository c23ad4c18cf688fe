#pragma once
// The power and heart-rate figures of a recording, worked out on a grid of one second from
// its first record to its last: a second without a record is a stopped second (0 W, no
// heart rate).
#include <array>
#include <optional>
#include <vector>

#include "ridestudy/track.h"

namespace ridestudy {

// The recording's channels, one value a second. A second that holds several records takes
// the last of them.
struct SecondGrid {
  double start = 0;                     // time of the first second, as the records count it
  std::vector<int> power;               // watts; empty when no record carries power
  std::vector<std::optional<int>> heartRate;  // empty when no record carries heart rate
  int seconds = 0;
};
SecondGrid MakeSecondGrid(const Track& track);

// The windows of the best efforts, in seconds.
inline constexpr std::array<int, 5> kBestPowerWindows = {5, 60, 300, 1200, 3600};
inline constexpr int kBestHeartRateWindow = 1200;

struct PowerFigures {
  std::array<std::optional<double>, kBestPowerWindows.size()> bestPower;  // mean watts
  std::optional<double> bestHeartRate;  // mean bpm over kBestHeartRateWindow
  std::optional<double> normalizedPower;
  std::optional<double> intensity;      // against the threshold power given
  std::optional<double> trainingStress;
  double hours = 0;                     // of the grid
};

// The highest mean of any `window` consecutive seconds; none when the grid is shorter.
std::optional<double> BestMeanPower(const std::vector<int>& power, int window);
// The same of heart rate, over windows in which at least 90 % of the seconds carry a value
// (the mean of those that do).
std::optional<double> BestMeanHeartRate(const std::vector<std::optional<int>>& hr, int window);
// The fourth root of the mean fourth power of the 30-second rolling mean; none below 30 s.
std::optional<double> NormalizedPower(const std::vector<int>& power);

// Every figure; intensity and training stress only with a threshold power above 0.
PowerFigures WorkOutPowerFigures(const SecondGrid& grid, std::optional<int> thresholdPower);

}  // namespace ridestudy
