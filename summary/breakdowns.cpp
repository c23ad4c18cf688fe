#include "summary/breakdowns.h"

#include "summary/ride_record.h"

namespace summary {

const std::vector<Breakdown>& Breakdowns() {
  using K = ValueKind;
  // Miles, % of Hills, Weather2 and Weather are kept as rows but not printed: the summary
  // files the charts read have never carried them.
  static const std::vector<Breakdown> table = {
      {"Bike", {}, ride::kBike, K::kInteger, "BIKE.DAT", 2, 12, 176},
      {"Ride Type", {}, ride::kRideType, K::kInteger, "MISC.DAT", 2, 12, 51},
      {"Grade", {}, ride::kGrade, K::kChar},
      {"Hour Started", {}, ride::kHourStarted, K::kHourStarted},
      {"Route", {}, ride::kRoute, K::kInteger, "ROUTE.DAT", 2, 15, 425},
      {"Miles", {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 150, 150}, ride::kMiles, K::kReal,
       "", 0, 0, 0, false, false},
      {"% of Hills", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 90}, 25, K::kInteger, "", 0, 0, 0,
       true, false},
      {"Avg. Speed", {5, 10, 15, 20, 25, 30, 35, 35}, ride::kAverageSpeed, K::kReal},
      {"Wind Speed", {0, 5, 10, 15, 20, 25, 30, 30}, 33, K::kInteger, "", 0, 0, 0, true},
      {"Wind Direction", {}, 35, K::kInteger, "~VLTRLOG.DAT", 2, 5, 23},
      {"Temperature", {0, 20, 40, 50, 60, 70, 80, 90, 100, 100}, 37, K::kInteger, "", 0, 0, 0,
       true},
      {"Weather1", {}, ride::kWeather1, K::kInteger, "MISC.DAT", 14, 8, 51},
      {"Weather2", {}, ride::kWeather2, K::kInteger, "MISC.DAT", 14, 8, 51, false, false},
      {"Weather", {}, ride::kWeather3, K::kInteger, "MISC.DAT", 14, 8, 51, false, false},
      {"Intervals", {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 45},
       ride::kIntervalCount, K::kIntervalMinutes},
      {"Heart Zone %", {25, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 95}, ride::kHeartZones,
       K::kHeartZone},
      {"% Drafting", {0, 25, 50, 75, 75}, 73, K::kInteger, "", 0, 0, 0, true},
      {"Riding Position", {}, 71, K::kInteger, "~VLTRLOG.DAT", 7, 8, 23},
      {"Hours Sleep", {4, 5, 6, 7, 8, 9, 9}, 75, K::kInteger, "", 0, 0, 0, true},
      {"Day of Week", {}, ride::kDayOfWeek, K::kInteger, "~VLTRLOG.DAT", 15, 9, 23},
      {"Avg. Power", {100, 125, 150, 175, 200, 225, 250, 275, 300, 325, 350, 375, 400, 425, 450,
                      475, 500, 500},
       127, K::kInteger, "", 0, 0, 0, true},
  };
  return table;
}

size_t RangeCategory(const Breakdown& b, double value) {
  size_t k = 0;
  while (k < b.bounds.size() && b.bounds[k] < value) ++k;
  return k == b.bounds.size() ? b.bounds.size() - 1 : k;
}

std::optional<double> BreakdownValue(const Breakdown& b, const uint8_t* ride) {
  double v = 0;
  switch (b.kind) {
    case ValueKind::kChar: v = ride[b.position - 1]; break;
    case ValueKind::kInteger: v = IntegerAt(ride, b.position); break;
    case ValueKind::kReal: v = RealAt(ride, b.position); break;
    case ValueKind::kHourStarted: {
      // 12 in the afternoon is noon, 12 in the morning is hour 0.
      const int hour = IntegerAt(ride, b.position);
      const bool afternoon = ride[ride::kAfternoon - 1] == 'P';
      v = hour == 12 ? (afternoon ? 12 : 0) : hour + (afternoon ? 12 : 0);
      break;
    }
    case ValueKind::kIntervalMinutes: {
      const int32_t seconds = static_cast<int32_t>(IntegerAt(ride, ride::kIntervalCount)) *
                              static_cast<int32_t>(IntegerAt(ride, ride::kIntervalLength));
      // No intervals is a count of 0, not a missing value: the first category.
      v = seconds / 60;
      break;
    }
    case ValueKind::kHeartZone: {
      double d[3];
      for (int z = 0; z < 3; ++z) {
        const int at = b.position + 6 * z;
        d[z] = IntegerAt(ride, at) * 60.0 + IntegerAt(ride, at + 2) +
               IntegerAt(ride, at + 4) / 60.0;
      }
      const double sum = d[0] + d[1] + d[2];
      // A ride without heart-zone times was not measured: it is left out.
      if (sum == 0) return std::nullopt;
      v = (d[0] + d[1]) * 100 / sum;
      break;
    }
  }
  if (b.zeroNotEntered && v == 0) return std::nullopt;
  return v;
}

}  // namespace summary
