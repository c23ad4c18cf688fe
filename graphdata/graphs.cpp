#include "graphdata/graphs.h"

namespace graphdata {

int ChartKindOfText(std::string_view text) {
  if (text.empty()) return 0;
  switch (text[0]) {
    case 'B': {
      const char last = text.back();
      return last >= '1' && last <= '3' ? last - '0' : 0;
    }
    case 'P': return kind::kPie;
    case 'L': return kind::kLine;
    default: return 0;
  }
}

GraphInfo GraphOf(int number) {
  GraphInfo g;
  g.number = number;
  const std::vector<std::string> barOrPie = {"Bar Chart 1", "Pie Chart"};
  switch (number) {
    case 1:
    case 3:
      g.source = Source::kGoals;
      g.chartKinds = number == 1 ? barOrPie : std::vector<std::string>{"Bar Chart 1"};
      break;
    case 2:
      g.chartKinds = barOrPie;
      g.monthItems = true;
      break;
    case 4:
      g.chartKinds = {"Bar Chart 1"};
      g.monthItems = true;
      break;
    case 13:
    case 14:
      g.chartKinds = {"Bar Chart 2"};
      g.monthItems = true;
      g.goalLine = true;
      g.seriesA = number == 13 ? "Actual Miles" : "Actual Speed";
      g.seriesB = number == 13 ? "Mileage Goal" : "Speed Goal";
      break;
    case 15:
    case 16:
      g.source = Source::kRides;
      g.chartKinds = {"Line Chart"};
      break;
    case 17:
      g.source = Source::kLoads;
      g.chartKinds = {"Line Chart"};
      break;
    default:  // 5 to 12: the breakdowns of the summaries
      g.chartKinds = barOrPie;
      break;
  }
  return g;
}

std::vector<Measure> MeasuresOf(int number, int chartKind) {
  switch (number) {
    case 1:
    case 2:
    case 13: return {kMiles};
    case 3:
    case 4:
    case 14:
    case 15: return {kAvgSpeed};
    case 16: return {kPowerAvg};
    case 17: return {kLoad};
    default:
      if (chartKind == kind::kPie) return {kMiles, kRides};
      return {kMiles, kRides, kAvgSpeed};
  }
}

}  // namespace graphdata
