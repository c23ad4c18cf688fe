#include "ridestudy/power_figures.h"

#include <algorithm>
#include <cmath>

namespace ridestudy {

SecondGrid MakeSecondGrid(const Track& track) {
  SecondGrid g;
  if (track.samples.empty()) return g;
  // Records are kept in time order, but a device's clock may step back: the grid spans
  // the earliest to the latest.
  double first = track.samples.front().time, last = first;
  bool power = false, hr = false;
  for (const TrackSample& s : track.samples) {
    first = std::min(first, s.time);
    last = std::max(last, s.time);
    power = power || s.power.has_value();
    hr = hr || s.heartRate.has_value();
  }
  g.start = std::floor(first);
  g.seconds = static_cast<int>(std::floor(last) - g.start) + 1;
  if (power) g.power.assign(static_cast<size_t>(g.seconds), 0);
  if (hr) g.heartRate.assign(static_cast<size_t>(g.seconds), std::nullopt);
  for (const TrackSample& s : track.samples) {
    const size_t i = static_cast<size_t>(std::floor(s.time) - g.start);
    if (power && s.power) g.power[i] = std::max(0, *s.power);
    if (hr && s.heartRate) g.heartRate[i] = *s.heartRate;
  }
  return g;
}

std::optional<double> BestMeanPower(const std::vector<int>& power, int window) {
  if (window <= 0 || power.size() < static_cast<size_t>(window)) return std::nullopt;
  long long sum = 0, best = 0;
  for (size_t i = 0; i < power.size(); ++i) {
    sum += power[i];
    if (i >= static_cast<size_t>(window)) sum -= power[i - window];
    if (i + 1 >= static_cast<size_t>(window)) best = std::max(best, sum);
  }
  return static_cast<double>(best) / window;
}

std::optional<double> BestMeanHeartRate(const std::vector<std::optional<int>>& hr, int window) {
  if (window <= 0 || hr.size() < static_cast<size_t>(window)) return std::nullopt;
  const int needed = (window * 9 + 9) / 10;  // at least 90 %, rounded up
  long long sum = 0;
  int count = 0;
  std::optional<double> best;
  for (size_t i = 0; i < hr.size(); ++i) {
    if (hr[i]) sum += *hr[i], ++count;
    if (i >= static_cast<size_t>(window) && hr[i - window]) sum -= *hr[i - window], --count;
    if (i + 1 >= static_cast<size_t>(window) && count >= needed) {
      const double mean = static_cast<double>(sum) / count;
      if (!best || mean > *best) best = mean;
    }
  }
  return best;
}

std::optional<double> NormalizedPower(const std::vector<int>& power) {
  constexpr size_t kRolling = 30;
  if (power.size() < kRolling) return std::nullopt;
  long long sum = 0;
  double fourth = 0;
  size_t n = 0;
  for (size_t i = 0; i < power.size(); ++i) {
    sum += power[i];
    if (i >= kRolling) sum -= power[i - kRolling];
    if (i + 1 >= kRolling) {
      const double mean = static_cast<double>(sum) / kRolling;
      fourth += mean * mean * mean * mean;
      ++n;
    }
  }
  return std::pow(fourth / static_cast<double>(n), 0.25);
}

PowerFigures WorkOutPowerFigures(const SecondGrid& grid, std::optional<int> thresholdPower) {
  PowerFigures f;
  f.hours = grid.seconds / 3600.0;
  for (size_t k = 0; k < kBestPowerWindows.size(); ++k)
    f.bestPower[k] = BestMeanPower(grid.power, kBestPowerWindows[k]);
  f.bestHeartRate = BestMeanHeartRate(grid.heartRate, kBestHeartRateWindow);
  f.normalizedPower = NormalizedPower(grid.power);
  if (f.normalizedPower && thresholdPower && *thresholdPower > 0) {
    f.intensity = *f.normalizedPower / *thresholdPower;
    f.trainingStress = f.hours * *f.intensity * *f.intensity * 100;
  }
  return f;
}

}  // namespace ridestudy
