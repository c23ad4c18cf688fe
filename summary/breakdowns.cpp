/*
 * Holds the fixed table of summary breakdowns and turns a ride into a category for one of them.
 * CompileBreakdown walks the table's printed rows and calls BreakdownValue for each ride. A row
 * with bounds passes that value on to RangeCategory for a slot number, while a row without bounds
 * uses the value itself as the key and may name it through one of the lists here.
 */
#include "summary/breakdowns.h"

#include "records/installed.h"

namespace summary {
namespace {

namespace rf = records::ride;

constexpr NameList kBikes{"BIKE.DAT", records::bike::kLength, records::bike::kBikename};
// Shares MISC.DAT with kWeathers. LogbookData::List keeps one view per file name, so lists on the
// same file must give the same record length and differ only in the name field.
constexpr NameList kRideTypes{"MISC.DAT", records::misc::kLength, records::misc::kMtype};
constexpr NameList kRoutes{"ROUTE.DAT", records::route::kLength, records::route::kRtname};
constexpr NameList kWeathers{"MISC.DAT", records::misc::kLength, records::misc::kMweather};
constexpr NameList kWinds{"~VLTRLOG.DAT", records::lookup::kLength, records::lookup::kLwind};
constexpr NameList kPositions{"~VLTRLOG.DAT", records::lookup::kLength, records::lookup::kLpositn};
constexpr NameList kDays{"~VLTRLOG.DAT", records::lookup::kLength, records::lookup::kLday};

// The three heart-zone durations, each hours, minutes and seconds.
constexpr records::Field kZones[3][3] = {
    {rf::kZ1hours, rf::kZ1min, rf::kZ1sec},
    {rf::kZ2hours, rf::kZ2min, rf::kZ2sec},
    {rf::kZ3hours, rf::kZ3min, rf::kZ3sec},
};

}  // namespace

// Built on the first call, then shared. Bounds must ascend, and the last one is repeated so that
// values above it get a slot of their own, which CompileBreakdown labels ">=".
const std::vector<Breakdown>& Breakdowns() {
  using K = ValueKind;
  // Miles, % of Hills, Weather2 and Weather are kept as rows but not printed: the summary
  // files the charts read have never carried them.
  static const std::vector<Breakdown> table = {
      {"Bike", {}, rf::kRbike, K::kInteger, kBikes},
      {"Ride Type", {}, rf::kRtype, K::kInteger, kRideTypes},
      {"Grade", {}, rf::kGrade, K::kChar},
      {"Hour Started", {}, rf::kStarthr, K::kHourStarted},
      {"Route", {}, rf::kRroute, K::kInteger, kRoutes},
      {"Miles", {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 150, 150}, rf::kMiles, K::kReal, {},
       false, false},
      {"% of Hills", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 90}, rf::kHills, K::kInteger, {},
       true, false},
      {"Avg. Speed", {5, 10, 15, 20, 25, 30, 35, 35}, rf::kAvgspeed, K::kReal},
      {"Wind Speed", {0, 5, 10, 15, 20, 25, 30, 30}, rf::kWindspd, K::kInteger, {}, true},
      {"Wind Direction", {}, rf::kWinddir, K::kInteger, kWinds},
      {"Temperature", {0, 20, 40, 50, 60, 70, 80, 90, 100, 100}, rf::kTemp, K::kInteger, {}, true},
      {"Weather1", {}, rf::kWeather1, K::kInteger, kWeathers},
      {"Weather2", {}, rf::kWeather2, K::kInteger, kWeathers, false, false},
      {"Weather", {}, rf::kWeather3, K::kInteger, kWeathers, false, false},
      {"Intervals", {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 45}, rf::kIntcount,
       K::kIntervalMinutes},
      {"Heart Zone %", {25, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 95}, rf::kZ1hours,
       K::kHeartZone},
      {"% Drafting", {0, 25, 50, 75, 75}, rf::kDrafting, K::kInteger, {}, true},
      {"Riding Position", {}, rf::kPosition, K::kInteger, kPositions},
      {"Hours Sleep", {4, 5, 6, 7, 8, 9, 9}, rf::kSleep, K::kInteger, {}, true},
      {"Day of Week", {}, rf::kWeekday, K::kInteger, kDays},
      {"Avg. Power", {100, 125, 150, 175, 200, 225, 250, 275, 300, 325, 350, 375, 400, 425, 450,
                      475, 500, 500},
       rf::kAvgpower, K::kInteger, {}, true},
  };
  return table;
}

// Needs a row with bounds, since with none the size minus one would wrap around. For Avg. Speed,
// 35 stops at slot 6 ("<= 35"), while 35.5 passes both 35s and falls back to slot 7 (">= 35").
size_t RangeCategory(const Breakdown& b, double value) {
  size_t k = 0;
  while (k < b.bounds.size() && b.bounds[k] < value) ++k;
  return k == b.bounds.size() ? b.bounds.size() - 1 : k;
}

std::optional<double> BreakdownValue(const Breakdown& b, const records::RecordView& ride) {
  double v = 0;
  switch (b.kind) {
    case ValueKind::kChar: {
      const auto bytes = ride.FieldBytes(b.field);
      v = bytes.empty() ? 0 : bytes[0];
      break;
    }
    case ValueKind::kInteger: v = ride.Int(b.field); break;
    case ValueKind::kReal: v = ride.Single(b.field); break;
    case ValueKind::kHourStarted: {
      // 12 in the afternoon is noon, 12 in the morning is hour 0.
      const int hour = ride.Int(b.field);
      const bool afternoon = ride.Char(rf::kAmpm) == 'P';
      // Any mark other than "P" counts as morning: 3 with "P" gives 15, without it 3.
      v = hour == 12 ? (afternoon ? 12 : 0) : hour + (afternoon ? 12 : 0);
      break;
    }
    case ValueKind::kIntervalMinutes: {
      // Widened to 32 bits because the product can outgrow 16: 200 intervals of 300 seconds make
      // 60000.
      const int32_t seconds = static_cast<int32_t>(ride.Int(rf::kIntcount)) *
                              static_cast<int32_t>(ride.Int(rf::kIntlen));
      // No intervals is a count of 0, not a missing value: the first category.
      v = seconds / 60;
      break;
    }
    case ValueKind::kHeartZone: {
      double d[3];
      for (int z = 0; z < 3; ++z)
        d[z] = ride.Int(kZones[z][0]) * 60.0 + ride.Int(kZones[z][1]) + ride.Int(kZones[z][2]) / 60.0;
      const double sum = d[0] + d[1] + d[2];
      // A ride without heart-zone times was not measured: it is left out.
      if (sum == 0) return std::nullopt;
      // Zones of 10, 20 and 10 minutes give 30 * 100 / 40 = 75, the "<= 75" category.
      v = (d[0] + d[1]) * 100 / sum;
      break;
    }
  }
  // Tested after the switch so it covers every kind. A Temperature of 0 is dropped but -5 stays
  // and lands in "<= 0"; Intervals leaves the flag off to keep its zeros.
  if (b.zeroNotEntered && v == 0) return std::nullopt;
  return v;
}

}  // namespace summary
