#pragma once
// Misc Reports, "Weekly Totals": the rides, miles, time, climbing and load of every week, on
// the screen a page at a time, then on printer 1 if the rider asks.
#include "console/startup.h"

namespace mainlog {

void ShowWeeklyTotals(const console::ColourSet& colours);

}  // namespace mainlog
