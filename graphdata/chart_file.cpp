/*
 * Turns compiled items, their axis and texts into the chart record for the graph file, and checks
 * separately whether that record can be drawn.
 */
#include "graphdata/chart_file.h"

#include <algorithm>

#include "graphdata/graphs.h"

namespace graphdata {

exchange::ChartData ChartDataOf(const ChartTexts& t, const Axis& axis, const ItemTable& table) {
  const bool two = t.kind == kind::kBar2;
  const bool pie = t.kind == kind::kPie;
  exchange::ChartData c;
  c.kind = t.kind;
  c.measureCaption = t.measureCaption;
  c.items = static_cast<int>(table.items.size());
  c.series = two ? 2 : 1;
  // Past the 16 bits the file holds is no chart; CheckDrawable says so.
  auto whole = [](long v) { return static_cast<int>(std::clamp(v, -99999999L, 99999999L)); };
  c.maximum = pie ? 0 : whole(axis.maximum);
  c.minimum = pie ? 0 : whole(axis.minimum);
  c.step = pie ? 0 : whole(axis.step);
  // The series follow one another: with 3 items and two series, values 0 to 2 are the first and 3
  // to 5 the second.
  for (const Item& item : table.items) c.values.push_back(item.a);
  if (two)
    for (const Item& item : table.items) c.values.push_back(item.b);
  // The caption line comes first even when empty, so the label of item i is at i + 1.
  c.category.push_back(two ? "" : t.categoryCaption);
  for (const Item& item : table.items) c.category.push_back(item.label);
  c.legend = {t.legendCaption, two ? t.seriesA : "."};
  if (two) c.legend.push_back(t.seriesB);
  c.title = t.title;
  return c;
}

services::Result<void> CheckDrawable(const exchange::ChartData& chart) {
  for (int v : {chart.maximum, chart.minimum, chart.step})
    if (v > exchange::kLargestWhole || v < exchange::kSmallestWhole)
      return services::Fail("The axis of this chart would run to " +
                            std::to_string(chart.maximum) + ", past the 32767 a chart can show.");
  if (auto drawable = exchange::CheckChartData(chart); !drawable)
    return services::Fail("This chart cannot be drawn: " + drawable.message() + ".");
  return {};
}

}  // namespace graphdata
