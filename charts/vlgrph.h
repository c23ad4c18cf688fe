#pragma once
// vlgrph: start-up, drawing, the key loop with the printout, and the return to vltrlog.
#include <string>

#include "charts/chart.h"
#include "charts/image.h"
#include "services/result.h"

namespace charts {

// Loads the font and reads and draws the chart data file of the current directory for the
// adapter code. A failure carries the message for the text screen.
services::Result<void> PrepareChart(ChartScreen& cs, int detected);
// The key loop over the drawn chart: P prints, any other key ends it.
void KeyLoop(ChartScreen& cs, ImageKind kind);
// Prints the screen on printer 1 by the printer type of SYSTEM.DAT; a beep for no type.
void PrintChart(ChartScreen& cs);

int Main(int argc, char** argv);

}  // namespace charts
