#pragma once
// The three pick lists of the compiler: the route, the chart kind and the measure.
#include <optional>
#include <string>
#include <vector>

#include "console/startup.h"
#include "graphdata/graphs.h"

namespace graphdata {

// Where the lists open (the cursor is put one row above the first item) and the lowest row
// they may use: they stay on the screen and scroll when longer.
namespace lists {
constexpr int kRouteRow = 3, kRouteColumn = 30, kRouteWidth = 20;
constexpr int kChoiceRow = 15, kChoiceColumn = 10;
constexpr int kKindWidth = 20, kMeasureWidth = 18;
constexpr int kLastRow = 24;
}  // namespace lists

// items[0] unused. The chosen item's number, or nothing when the list is left with Esc (or
// has no items). One item is taken without asking when takeSingle is set.
std::optional<int> ChooseItem(const std::vector<std::string>& items, int width, int row, int col,
                              const console::ColourSet& colours, bool takeSingle);

// The route number chosen among the routes of ROUTE.DAT (its record number) and its name.
struct RouteChoice {
  int route = 0;
  std::string name;
};
std::optional<RouteChoice> ChooseRoute(const console::ColourSet& colours);

// The chart kind (kind:: numbers) among the graph's kinds.
std::optional<int> ChooseChartKind(const GraphInfo& graph, const console::ColourSet& colours);

// The measure among those the graph offers after the chart kind.
std::optional<Measure> ChooseMeasure(int graph, int chartKind, const console::ColourSet& colours);

}  // namespace graphdata
