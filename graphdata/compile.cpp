#include "graphdata/compile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "records/goals_year.h"
#include "records/installed.h"
#include "records/record_file.h"
#include "forms/forms.h"
#include "graphdata/summary_file.h"
#include "services/calendar.h"
#include "services/files.h"

namespace graphdata {
namespace {

namespace rf = records::ride;

// A stored real; what is no number (a damaged record) reads as 0.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// A record file read whole. One that is not there yet while its form is (a new logbook)
// holds no records and is not created; one missing with its form is a fault of the
// installation, reported by the error trap (which abandons to the fixed exit).
records::FileView ReadForCompiling(std::string_view name, int length) {
  const records::FileView none({}, length);
  const std::string form = std::string(name.substr(0, name.rfind('.'))) + ".FRM";
  if (!services::FileExists(name) && services::FileExists(form)) return none;
  records::RecordFile file;
  if (!file.Open(name, length, /*readOnly=*/true)) return none;
  auto all = file.ReadAll();
  return all ? std::move(*all) : none;
}

bool IsWholeSummaryFile(const std::string& path) {
  auto lines = services::ReadTextLines(path);
  return lines && exchange::IsWholeSummary(*lines);
}

}  // namespace

void CompileGoals(ItemTable& table, int graph, int year) {
  namespace gf = records::goals;
  const records::FileView goals = ReadForCompiling(kGoalsFile, gf::kLength);
  for (long r = 1; r <= goals.Count(); ++r) {
    const records::RecordView p = goals.Record(r);
    if (p.Deleted() || records::GoalsYear(p) != year) continue;
    for (int m = 1; m <= 12; ++m) {
      Item* item = FindOrAppendItem(table, MonthAbbreviation(m));
      if (!item) return;
      item->a = graph == kMileageGoalsGraph ? static_cast<float>(p.Int(gf::MilesOf(m))) : Finite(p.Single(gf::SpeedOf(m)));
      item->count = 1;
    }
    return;
  }
}

void CompileRouteRides(ItemTable& table, int graph, int route) {
  const records::FileView rides = ReadForCompiling(kRideFile, rf::kLength);
  table.items.assign(kRouteSlots, Item{});
  // Every live ride of the route, by date and, on one day, by place in the file: rides
  // imported from an archive stand after newer rides typed before them.
  struct RouteRide {
    int date;
    Item item;
  };
  std::vector<RouteRide> onRoute;
  for (long r = 1; r <= rides.Count(); ++r) {
    const records::RecordView p = rides.Record(r);
    if (p.Deleted() || p.Int(rf::kRroute) != route) continue;
    Item item;
    item.label = services::SerialToDate(p.Int(rf::kRdate)).substr(0, 5);
    item.a = graph == kRouteSpeedGraph ? Finite(p.Single(rf::kAvgspeed)) : static_cast<float>(p.Int(rf::kAvgpower));
    item.count = 1;
    onRoute.push_back({p.Int(rf::kRdate), std::move(item)});
  }
  std::stable_sort(onRoute.begin(), onRoute.end(),
                   [](const RouteRide& x, const RouteRide& y) { return x.date < y.date; });
  int slot = kRouteSlots;
  for (auto r = onRoute.rbegin(); r != onRoute.rend() && slot >= 1; ++r, --slot)
    table.items[static_cast<size_t>(slot - 1)] = r->item;
  // No ride on the route: six bars of 1 would read as rides at 1 mph.
  if (slot == kRouteSlots) {
    table.items.clear();
    return;
  }
  for (Item& item : table.items)
    if (item.a == 0) item.a = 1;
}

void CompileSummaries(ItemTable& table, const GraphInfo& graph, std::string_view keyText,
                      const Measure& m, int firstMonth, int lastMonth, int year,
                      const std::vector<int>& withoutRides) {
  for (int month = firstMonth; month <= lastMonth; ++month) {
    if (std::find(withoutRides.begin(), withoutRides.end(), month) != withoutRides.end()) continue;
    // A summary not there (or not readable) adds nothing.
    auto lines = services::ReadTextLines(exchange::SummaryFileName(month, year));
    if (!lines) continue;
    for (const SummaryMatch& match : MatchSummaryLines(*lines, keyText, m, graph.goalLine)) {
      Item* item = FindOrAppendItem(table, graph.monthItems ? MonthAbbreviation(month) : match.item);
      if (!item) continue;
      item->count += 1;
      item->a += static_cast<float>(match.value);
      if (graph.goalLine) item->b += static_cast<float>(match.goal);
    }
  }
  if (!graph.monthItems) LabelRangeItems(table);
}

std::vector<std::string> RouteNames() {
  const records::FileView routes = ReadForCompiling(kRouteFile, records::route::kLength);
  std::vector<std::string> names;
  for (long r = 1; r <= routes.Count(); ++r) {
    std::string name(routes.Record(r).Text(records::route::kRtname));
    name.resize(static_cast<size_t>(records::route::kRtname.width), ' ');
    for (char& c : name)
      if (c == '\0') c = ' ';  // a record never written holds zeros
    names.push_back(std::move(name));
  }
  return names;
}

bool AverageAndPercent(ItemTable& table, int graph, const Measure& m, int chartKind) {
  if (m.caption == kAvgSpeed.caption && graph < kFirstGraphOfSingleValues)
    for (Item& item : table.items)
      if (item.count != 0) item.a /= static_cast<float>(item.count);
  if (chartKind != kind::kPie) return true;
  float total = 0;
  for (const Item& item : table.items) total += item.a;
  if (total == 0) return false;
  for (Item& item : table.items) item.a = item.a * 100 / total;
  return true;
}

namespace {

// A moment as the file system keeps it, in nanoseconds.
using Stamp = long long;
Stamp StampOf(const struct timespec& t) { return static_cast<Stamp>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

// When a source last changed in a way a summary must follow: its modification time, or its
// change time when later. Restoring an older file with its times (cp -p) sets the first back
// but never the second, so a restore makes the summaries stale too.
std::optional<Stamp> SourceChanged(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::max(StampOf(st.st_mtim), StampOf(st.st_ctim));
}

std::optional<Stamp> Written(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return StampOf(st.st_mtim);
}

}  // namespace

std::vector<int> MonthsToCompile(int firstMonth, int lastMonth, int year) {
  std::vector<int> months;
  // A dozen names, most of them missing in a new year: the folder is read once for them.
  const services::FolderNames folder;
  const std::optional<std::string> rides = folder.Find(kRideFile);
  if (!rides) return months;
  std::optional<Stamp> newest = SourceChanged(*rides);
  if (!newest) return months;
  // A summary holds more than the rides: the goals line, and the names and training types
  // of the list files. A change to any of them makes it stale too.
  for (std::string_view source : {kGoalsFile, kMiscFile, kBikeFile, kRouteFile, kLookupFile}) {
    const std::optional<std::string> path = folder.Find(source);
    if (!path) continue;
    if (const auto changed = SourceChanged(*path)) newest = std::max(*newest, *changed);
  }
  for (int m = firstMonth; m <= lastMonth; ++m) {
    if (const auto path = folder.Find(exchange::SummaryFileName(m, year))) {
      const std::optional<Stamp> written = Written(*path);
      // A file cut short (a full disk, a crash) is as good as none.
      if (written && *written >= *newest && IsWholeSummaryFile(*path)) continue;
    }
    months.push_back(m);
  }
  return months;
}

}  // namespace graphdata
