#include "graphdata/compile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "records/record_file.h"
#include "forms/forms.h"
#include "graphdata/summary_file.h"
#include "services/calendar.h"
#include "services/files.h"

namespace graphdata {
namespace {

int16_t IntAt(const uint8_t* record, int at) {
  return static_cast<int16_t>(record[at] | (record[at + 1] << 8));
}

// A stored real; what is no number (a damaged record) reads as 0.
float SingleAt(const uint8_t* record, int at) {
  float v;
  std::memcpy(&v, record + at, sizeof v);
  return std::isfinite(v) ? v : 0.0f;
}

bool Deleted(const uint8_t* record) { return record[0] == '!'; }

// Opens a record file for reading. One that is not there yet while its form is (a new
// logbook) holds no records and is not created; one missing with its form is a fault of the
// installation, reported by the error trap (which abandons to the fixed exit).
records::RecordFile OpenForReading(std::string_view name, int length) {
  records::RecordFile file;
  const std::string form = std::string(name.substr(0, name.rfind('.'))) + ".FRM";
  if (!services::FileExists(name) && services::FileExists(form)) return file;
  (void)file.Open(name, length, /*readOnly=*/true);
  return file;
}

bool IsWholeSummaryFile(const std::string& name) {
  auto lines = services::ReadTextLines(name);
  return lines && exchange::IsWholeSummary(*lines);
}

}  // namespace

void CompileGoals(ItemTable& table, int graph, int year) {
  records::RecordFile file = OpenForReading(kGoalsFile, goals::kRecordLength);
  const long count = file.Count();
  std::vector<uint8_t> record(goals::kRecordLength);
  for (long r = 1; r <= count; ++r) {
    if (!file.Read(r, record)) return;
    const uint8_t* p = record.data();
    if (Deleted(p)) continue;
    const std::string yearText(reinterpret_cast<const char*>(p + goals::kYearAt), goals::kYearWidth);
    if (forms::Val(yearText) != year) continue;
    for (int m = 1; m <= 12; ++m) {
      Item* item = FindOrAppendItem(table, MonthAbbreviation(m));
      if (!item) return;
      item->a = graph == 1 ? static_cast<float>(IntAt(p, goals::MileageAt(m)))
                           : SingleAt(p, goals::SpeedAt(m));
      item->count = 1;
    }
    return;
  }
}

void CompileRouteRides(ItemTable& table, int graph, int route) {
  records::RecordFile file = OpenForReading(kRideFile, ride::kRecordLength);
  table.items.assign(kRouteSlots, Item{});
  // Every live ride of the route, by date and, on one day, by place in the file: rides
  // imported from an archive stand after newer rides typed before them.
  struct RouteRide {
    int date;
    Item item;
  };
  std::vector<RouteRide> rides;
  constexpr long kBlock = 256;
  std::vector<uint8_t> block(static_cast<size_t>(kBlock) * ride::kRecordLength);
  const long count = file.Count();
  for (long first = 1; first <= count; first += kBlock) {
    const long n = std::min(kBlock, count - first + 1);
    if (!file.ReadMany(first, n, block)) break;
    for (long i = 0; i < n; ++i) {
      const uint8_t* p = block.data() + static_cast<size_t>(i) * ride::kRecordLength;
      if (Deleted(p) || IntAt(p, ride::kRouteAt) != route) continue;
      Item item;
      item.label = services::SerialToDate(IntAt(p, ride::kDateAt)).substr(0, 5);
      item.a = graph == 15 ? SingleAt(p, ride::kSpeedAt) : static_cast<float>(IntAt(p, ride::kPowerAt));
      item.count = 1;
      rides.push_back({IntAt(p, ride::kDateAt), std::move(item)});
    }
  }
  std::stable_sort(rides.begin(), rides.end(),
                   [](const RouteRide& x, const RouteRide& y) { return x.date < y.date; });
  int slot = kRouteSlots;
  for (auto r = rides.rbegin(); r != rides.rend() && slot >= 1; ++r, --slot)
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
                      const Measure& m, int firstMonth, int lastMonth, int year) {
  for (int month = firstMonth; month <= lastMonth; ++month) {
    const std::string name = exchange::SummaryFileName(month, year);
    if (!services::FileExists(name)) continue;
    auto lines = services::ReadTextLines(name);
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
  records::RecordFile file = OpenForReading(kRouteFile, route::kRecordLength);
  const long count = file.Count();
  std::vector<uint8_t> all(static_cast<size_t>(count) * route::kRecordLength);
  std::vector<std::string> names;
  if (count == 0 || !file.ReadMany(1, count, all)) return names;
  for (long r = 0; r < count; ++r) {
    const auto* p = reinterpret_cast<const char*>(all.data()) + r * route::kRecordLength;
    std::string name(p + route::kNameAt, route::kNameWidth);
    for (char& c : name)
      if (c == '\0') c = ' ';  // a record never written holds zeros
    names.push_back(std::move(name));
  }
  return names;
}

bool AverageAndPercent(ItemTable& table, int graph, const Measure& m, int chartKind) {
  if (m.caption == kAvgSpeed.caption && graph < 15)
    for (Item& item : table.items)
      if (item.count != 0) item.a /= static_cast<float>(item.count);
  if (chartKind != kind::kPie) return true;
  float total = 0;
  for (const Item& item : table.items) total += item.a;
  if (total == 0) return false;
  for (Item& item : table.items) item.a = item.a * 100 / total;
  return true;
}

std::vector<int> MonthsToCompile(int firstMonth, int lastMonth, int year) {
  namespace fs = std::filesystem;
  std::vector<int> months;
  if (!services::FileExists(kRideFile)) return months;
  std::error_code ec;
  auto newest = fs::last_write_time(services::ResolveDosName(kRideFile), ec);
  if (ec) return months;
  // A summary holds more than the rides: the goals line, and the names and training types
  // of the list files. A change to any of them makes it stale too.
  for (std::string_view source : {kGoalsFile, kMiscFile, kBikeFile, kRouteFile, kLookupFile}) {
    if (!services::FileExists(source)) continue;
    const auto changed = fs::last_write_time(services::ResolveDosName(source), ec);
    if (!ec && changed > newest) newest = changed;
  }
  for (int m = firstMonth; m <= lastMonth; ++m) {
    const std::string name = exchange::SummaryFileName(m, year);
    if (services::FileExists(name)) {
      const auto written = fs::last_write_time(services::ResolveDosName(name), ec);
      // A file cut short (a full disk, a crash) is as good as none.
      if (!ec && written >= newest && IsWholeSummaryFile(name)) continue;
    }
    months.push_back(m);
  }
  return months;
}

}  // namespace graphdata
