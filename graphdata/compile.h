#pragma once
// Compiling a graph's items: from the goals file, from the standard summary files, or from
// the newest rides on a route; then the averages and the pie's percentages.
#include <string_view>
#include <vector>

#include "graphdata/graphs.h"
#include "graphdata/items.h"

namespace graphdata {

constexpr std::string_view kGoalsFile = "GOALS.DAT";
constexpr std::string_view kRideFile = "RIDE.DAT";
constexpr std::string_view kRouteFile = "ROUTE.DAT";
// The further files a summary is compiled from (names, training types).
constexpr std::string_view kMiscFile = "MISC.DAT";
constexpr std::string_view kBikeFile = "BIKE.DAT";
constexpr std::string_view kLookupFile = "~VLTRLOG.DAT";

// The six slots of a route graph.
constexpr int kRouteSlots = 6;

// Graphs 1 and 3: the twelve monthly goals (mileage or speed) of the first goals record of
// the year; deleted records are passed over. A goals file not written yet (its form is
// there) holds no goals; one missing with its form goes to the error trap.
void CompileGoals(ItemTable& table, int graph, int year);

// Graphs 15 and 16: the newest six rides on the route by date (on one day, the later in the
// file is the newer), newest in slot 6; deleted rides are
// passed over. Slots with no value get 1; a route without rides leaves the table empty. A
// ride file not written yet holds no rides; one missing with its form goes to the trap.
void CompileRouteRides(ItemTable& table, int graph, int route);

// The other graphs: the matching lines of the standard summary files of the months first
// to last of the year; a month without a file contributes nothing, and neither does one
// of withoutRides (its rides are gone since its summary was written).
void CompileSummaries(ItemTable& table, const GraphInfo& graph, std::string_view keyText,
                      const Measure& m, int firstMonth, int lastMonth, int year,
                      const std::vector<int>& withoutRides = {});

// The route names of ROUTE.DAT in record order (every record), for the route list; none
// while the file is not written yet.
std::vector<std::string> RouteNames();

// Average speeds divided by their counts (below graph 15; value B stays), and for the pie
// each value as a percentage of their total. False when the pie's total is 0.
bool AverageAndPercent(ItemTable& table, int graph, const Measure& m, int chartKind);

// The months of first..last of the year whose standard summary file is missing, not whole
// (cut short: no closing lines) or older than the ride file or the goals and list files it
// is compiled from (none when there is no ride file).
std::vector<int> MonthsToCompile(int firstMonth, int lastMonth, int year);

}  // namespace graphdata
