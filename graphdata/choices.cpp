/*
 * Lets the rider pick a route, a chart kind or a measure from a list on the screen. The three
 * specific choosers build their list and pass it to ChooseItem, which runs the menu and returns a
 * position counted from 1. Entry 0 of each list is therefore an empty filler, and an empty result
 * means that nothing was chosen.
 */
#include "graphdata/choices.h"

#include "console/screen.h"
#include "graphdata/compile.h"
#include "picklist/pick_list.h"
#include "services/text.h"

namespace graphdata {

std::optional<int> ChooseItem(const std::vector<std::string>& items, int width, int row, int col,
                              const console::ColourSet& colours, bool takeSingle) {
  // A list with a single entry is answered at once, without drawing the menu.
  if (takeSingle && picklist::ItemCount(items) == 1) return 1;
  console::Locate(row, col);
  int choice = 1;
  picklist::ListMode mode = picklist::ListMode::kModal;
  std::string key;
  picklist::VertMenuState state;
  picklist::VertMenu(items, choice, width, lists::kLastRow, key, mode, colours, state);
  // Only Enter chooses; a menu left with another key gives no result, wherever the bar stood.
  if (key != "\r" || choice < 1) return std::nullopt;
  return choice;
}

std::optional<RouteChoice> ChooseRoute(const console::ColourSet& colours) {
  std::vector<std::string> items{""};
  for (std::string& name : RouteNames()) items.push_back(std::move(name));
  // The route list is shown even when it holds one route, so the rider can still back out.
  auto chosen = ChooseItem(items, lists::kRouteWidth, lists::kRouteRow, lists::kRouteColumn,
                           colours, /*takeSingle=*/false);
  if (!chosen) return std::nullopt;
  return RouteChoice{*chosen, std::string(services::TrimTrailingBlanks(items[static_cast<size_t>(*chosen)]))};
}

std::optional<int> ChooseChartKind(const GraphInfo& graph, const console::ColourSet& colours) {
  std::vector<std::string> items{""};
  items.insert(items.end(), graph.chartKinds.begin(), graph.chartKinds.end());
  auto chosen = ChooseItem(items, lists::kKindWidth, lists::kChoiceRow, lists::kChoiceColumn,
                           colours, /*takeSingle=*/true);
  if (!chosen) return std::nullopt;
  // Returns the kind number that belongs to the chosen text, not the position in the list.
  return ChartKindOfText(items[static_cast<size_t>(*chosen)]);
}

std::optional<Measure> ChooseMeasure(int graph, int chartKind, const console::ColourSet& colours) {
  const std::vector<Measure> measures = MeasuresOf(graph, chartKind);
  std::vector<std::string> items{""};
  for (const Measure& m : measures) items.emplace_back(m.menuText);
  auto chosen = ChooseItem(items, lists::kMeasureWidth, lists::kChoiceRow, lists::kChoiceColumn,
                           colours, /*takeSingle=*/true);
  if (!chosen) return std::nullopt;
  // The measures have no filler entry, so the position drops by one: choice 2 is measures[1].
  return measures[static_cast<size_t>(*chosen - 1)];
}

}  // namespace graphdata
