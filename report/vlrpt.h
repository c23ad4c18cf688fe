#pragma once
// vlrpt: runs a report specification over its record file. The command tail names the
// report ("RIDEDATE" runs RIDEDATE.RPT; none offers the *.Rpt files of the logbook); the
// report is selected, sorted and laid out to its destination, a chained report follows,
// and the exit prompt offers the way back to vltrlog.
#include <string>
#include <string_view>

#include "console/startup.h"

namespace report {

// The colour set of the report generator for a display code ("/B": monochrome).
console::ColourSet ReportColours(int displayCode, std::string_view tail);

// The report name of a command tail: "/B" and blanks taken off, "*.Rpt" when empty.
std::string ReportNameOf(std::string_view tail);

int Main(int argc, char** argv);

}  // namespace report
