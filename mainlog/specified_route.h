#pragma once
// Ride Reports, "Specified Route": the rider picks a route and its name and record number
// are written into the report specification RIDERTE2.RPT before the report runs.
#include <string>
#include <string_view>
#include <vector>

#include "console/startup.h"

namespace mainlog {

constexpr int kRouteRecordLength = 425;
constexpr int kRouteNameLength = 15;
constexpr long kRouteReportLength = 2204;
// Three places hold the record number: routes above this cannot be handed to the report.
constexpr int kLastReportableRoute = 999;

// The routes of ROUTE.DAT as the pick list shows them: entry r (from 1) is the name of
// record r, empty for a deleted record, so that entry numbers stay record numbers.
// A missing ROUTE.DAT is created empty.
std::vector<std::string> RouteEntries();

enum class RoutePatch { kPatched, kMissing, kWrongLength };

// Writes the route into the report specification in place: its name (in capitals, so
// that no word of it reads as part of the criteria) at bytes 54-68, its record number
// right-aligned at 77-79, and its name over the first "~" at byte 80 or later and the 14
// bytes after it. A file patched before has no "~" left: its title is then found by the
// name that bytes 54-68 held, after the ".Enddef" line, and replaced, so the title always
// names the route the report selects. Nothing is written to a file that is not exactly
// 2204 bytes long.
RoutePatch PatchRouteReport(std::string_view fileName, std::string_view routeName,
                            int recordNumber);

// The whole choice: the pick list, the checks and the patch. True when the report may
// run; false after a cancel (which has beeped and, where it helps, said why).
bool ChooseSpecifiedRoute(const console::ColourSet& colours);

}  // namespace mainlog
