#pragma once
// The chart data file VLGRPH.DAT, the whole of what vlgrph is handed: CR LF text lines in
// a fixed order.
#include <string>
#include <string_view>
#include <vector>

#include "graphdata/graphs.h"
#include "graphdata/items.h"
#include "graphdata/scaling.h"
#include "services/result.h"

namespace graphdata {

constexpr std::string_view kChartFile = "VLGRPH.DAT";

struct ChartFile {
  int kind = 0;                 // 1, 2, 4 or 5
  std::string measureCaption;
  Axis axis;                    // all 0 for the pie
  std::string categoryCaption;  // for one series; with two the line is empty
  std::string legendCaption;
  std::string seriesA, seriesB; // with two series
  std::string title;
  ItemTable table;              // labels already of the common width
};

// A single-precision value as the suite prints a number: a blank (or "-"), the shortest
// decimal form of at most 7 significant digits without a leading zero before the point
// (".5"), and a trailing blank; an exponent ("1E+07") beyond seven digits.
std::string NumberText(float v);

// The lines of the file, without their CR LF ends.
std::vector<std::string> ChartFileLines(const ChartFile& chart);

// Writes VLGRPH.DAT whole: through a temporary file that replaces it at the end, so a
// failed write leaves the previous chart's file as it was. Faults go to the error trap.
services::Result<void> WriteChartFile(const ChartFile& chart);

}  // namespace graphdata
