#pragma once
// The chart data file VLGRPH.DAT, the whole of what the graph data compiler hands the chart
// renderer: CR LF text lines in a fixed order. One type, with the writer vllogg uses and the
// reader vlgrph uses, and the check of what vlgrph can draw.
#include <string>
#include <string_view>
#include <vector>

#include "services/result.h"

namespace exchange {

constexpr std::string_view kChartDataFile = "VLGRPH.DAT";

// Chart kinds as the file numbers them.
namespace chart_kind {
constexpr int kBar1 = 1, kBar2 = 2, kPie = 4, kLine = 5;
}

// What vlgrph reads as whole numbers (lines 1 and 3 to 7) is 16 bits wide.
constexpr int kLargestWhole = 32767, kSmallestWhole = -32768;

struct ChartData {
  int kind = 0;                       // 1, 2, 4 or 5 (any other kind draws nothing)
  std::string measureCaption;
  int items = 0, series = 0;          // series: 2 for kind 2, else 1
  int maximum = 0, minimum = 0, step = 0;  // the value axis (0 for the pie)
  std::vector<float> values;          // item i of series j at (j * items + i), 0-based
  std::vector<std::string> category;  // caption (empty with two series), then the labels
  std::vector<std::string> legend;    // caption, then the series names ("." for one)
  std::string title;
  float Value(int item, int series1) const { return values[series1 * items + item]; }
};

// A single-precision value as the suite prints a number: a blank (or "-"), the shortest
// decimal form of at most 7 significant digits without a leading zero before the point
// (".5"), and a trailing blank; an exponent ("1E+07") beyond seven digits.
std::string NumberText(float v);

// The lines of the file, without their CR LF ends. Kinds 1 and 4 read no legend: its two
// lines are the legend caption and "." as written.
std::vector<std::string> ChartDataLines(const ChartData& chart);

// Writes VLGRPH.DAT whole, replacing the one before only once every line is written.
services::Result<void> WriteChartData(const ChartData& chart);

// Reads chart data text (lines ended by CR LF or LF) in the writer's order. Fails with the
// reason when the text ends early, a number is missing or out of range; a kind outside 1,
// 2, 4, 5 reads only the first seven lines. Kinds 1 and 4 keep no legend (its lines are
// read and dropped).
services::Result<ChartData> ParseChartData(std::string_view text);
// The same for the file (its name's case does not matter).
services::Result<ChartData> ReadChartDataFile(std::string_view name);

// Whether vlgrph can draw it: for the axis charts a value axis that is not empty; fails
// with the reason otherwise.
services::Result<void> CheckChartData(const ChartData& data);

}  // namespace exchange
