#pragma once
// vlgrph: start-up, drawing, the key loop with the printout, and the return to vltrlog.
#include <string>

#include "charts/chart.h"
#include "charts/graphics/image.h"
#include "charts/textchart.h"
#include "services/result.h"

namespace charts {

// Loads the font and reads and draws the chart data file of the current directory for the
// adapter code; gives the chart data. A failure carries the message for the text screen.
services::Result<ChartData> PrepareChart(ChartScreen& cs, int detected);

// How the key loop shows the chart: the terminal's kind of image, or the text chart of
// the data; the message for the bottom row.
struct ChartView {
  ChartView(ImageKind k = ImageKind::kNone) : kind(k) {}
  ImageKind kind;
  const ChartData* data = nullptr;  // the text chart's data (kText)
  TextStyle style;
  std::string message;
};

// The key loop over the drawn chart: P prints, any other key ends it.
void KeyLoop(ChartScreen& cs, ChartView view);
// Prints the screen on printer 1 by the printer type of SYSTEM.DAT; what became of it, in
// words for the bottom row (a beep for a failure or no type).
std::string PrintChart(ChartScreen& cs);

int Main(int argc, char** argv);

}  // namespace charts
