#pragma once
// vllogg: one entry of the Graphs menu turned into the chart data file, then vlgrph.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/startup.h"
#include "graphdata/chart_file.h"
#include "graphdata/definition.h"
#include "graphdata/graphs.h"
#include "services/result.h"

namespace graphdata {

// The line that ends every abandoned run, before vltrlog starts again.
constexpr std::string_view kWhoopsLine = "whoops, how did we end up here?";
constexpr std::string_view kNoDataMessage =
    "There is nothing to chart for this period.  Press a key to return to VLTRLOG.";
constexpr std::string_view kNoRouteRidesMessage =
    "There are no rides on this route to chart.  Press a key to return to VLTRLOG.";
constexpr std::string_view kNoRoutesMessage =
    "ROUTE.DAT holds no routes to chart yet.  Press a key to return to VLTRLOG.";
constexpr std::string_view kTooManyItemsMessage =
    "Only the first 50 items can be charted; the others are left out.  Press a key.";

// The graph number of a command tail: the number at its start (blanks skipped) to the
// nearest whole number; 0 when there is none.
int GraphNumberOfTail(std::string_view tail);

// The chart title for the period kind: prefix + "the year" + " 1990", prefix + "Jan thru
// Mar 1990", or prefix + the route name.
std::string ChartTitle(const GraphDefinition& d, PeriodKind kind, int firstMonth, int lastMonth,
                       int year, const std::string& routeName);

// Compiles the months of the period whose summary file is missing, cut short or older than
// the files it is made of, with recapgen's code (the same MM-YYYY.SUM) and one read of the
// ride file, with a progress line in the box; a summary that cannot be written is told.
// The months among them without rides (they get no file).
std::vector<int> CompileMissingMonths(int firstMonth, int lastMonth, int year);

// How a run ends: the chart handed to vlgrph, abandoned (the "whoops" line), or back to
// vltrlog after a message (nothing to chart, or the chart data file not written).
enum class Outcome { kChart, kAbandoned, kNoData, kNotWritten };

// The run after start-up: definition, period or route, chart kind, measure, compiling and
// the chart data file. kChart once VLGRPH.DAT is written.
Outcome CompileGraph(int graph, const console::StartupState& startup);

int Main(int argc, char** argv);

}  // namespace graphdata
