#pragma once
// The chart for VLGRPH.DAT (exchange/chart_data) made from the compiled items: the head, the
// values of one or two series, the labels, the legend and the title.
#include <string>

#include "exchange/chart_data.h"
#include "graphdata/items.h"
#include "graphdata/scaling.h"
#include "services/result.h"

namespace graphdata {

struct ChartTexts {
  int kind = 0;                 // 1, 2, 4 or 5
  std::string measureCaption;
  std::string categoryCaption;  // for one series; with two the line is empty
  std::string legendCaption;
  std::string seriesA, seriesB; // with two series
  std::string title;
};

// The chart data of the items (labels already of the common width) on the axis (all 0 for
// the pie).
exchange::ChartData ChartDataOf(const ChartTexts& texts, const Axis& axis, const ItemTable& table);

// Whether vlgrph can draw the chart: its axis within the 16-bit whole numbers the file
// holds and not empty. Fails with the reason in the rider's words.
services::Result<void> CheckDrawable(const exchange::ChartData& chart);

}  // namespace graphdata
