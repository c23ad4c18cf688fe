#pragma once
// The seventeen graphs of the Graphs menu: where their values come from, the chart kinds and
// measures they offer, and the measures' columns in the summary files.
#include <string>
#include <string_view>
#include <vector>

#include "exchange/chart_data.h"
#include "exchange/summary_lines.h"

namespace graphdata {

constexpr int kGraphCount = 17;
// Menu numbers the compiling tells apart: of the goals graphs 1 charts the mileage goals (3
// the speed goals); the graphs from 15 on chart single rides or days (15 a route's average
// speeds, 16 its power), whose values are not averaged over the months.
constexpr int kMileageGoalsGraph = 1, kRouteSpeedGraph = 15, kFirstGraphOfSingleValues = 15;

enum class Source { kGoals, kSummaries, kRides, kLoads };

// Chart kinds as the chart data file numbers them.
namespace kind = exchange::chart_kind;

struct Measure {
  std::string_view menuText;       // "Miles"
  std::string_view caption;        // chart data line 2: "Miles"
  exchange::ReadColumns columns;   // where a summary line holds the value
  int unit;                        // rounding unit of the value axis
};

constexpr Measure kMiles{"Miles", "Miles", exchange::kReadMiles, 10};
constexpr Measure kRides{"No. of Rides", "# of Rides", exchange::kReadRides, 10};
constexpr Measure kAvgSpeed{"Avg Speed", "Avg Speed", exchange::kReadSpeed, 1};
constexpr Measure kPowerAvg{"Power Avg", "Power Output", exchange::kReadSpeed, 10};
// Graph 17 reads no summary: its values are worked out from the rides' loads.
constexpr Measure kLoad{"Fitness, Fatigue, Form", "Load", exchange::kReadMiles, 10};

// The chart kind of a chart-kind menu text by its first letter: B gives the digit that ends
// the text, P the pie, L the line chart; 0 for anything else.
int ChartKindOfText(std::string_view text);

struct GraphInfo {
  int number = 0;
  Source source = Source::kSummaries;
  std::vector<std::string> chartKinds;  // menu texts
  bool monthItems = false;              // twelve month items, named by month (2, 4, 13, 14)
  bool goalLine = false;                // the line after a match holds value B (13, 14)
  std::string seriesA, seriesB;         // names of the two series of "Bar Chart 2"
};

// The graph of a menu number (1 to 17).
GraphInfo GraphOf(int number);

// The measures the graph offers after the chart kind chosen.
std::vector<Measure> MeasuresOf(int number, int chartKind);

}  // namespace graphdata
