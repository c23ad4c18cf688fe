#include "summary/compile.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "records/record_file.h"
#include "services/calendar.h"
#include "services/files.h"
#include "services/output_file.h"
#include "summary/breakdowns.h"
#include "summary/ride_record.h"

namespace summary {
namespace {

constexpr std::string_view kMonthSlices =
    "  January February    March    April      May     June     July   AugustSeptember  "
    "October November December   Annual";

constexpr std::array<std::string_view, kKindCount> kKindNames = {
    "Standard Summary     ", "Selected Bike",         "Selected Ride Type",
    "Selected Route",        "Selected Weather Type", "Selected Day of Week"};

constexpr std::array<KindList, kKindCount> kKindLists = {{
    {"", 0, 0, 0, 0},
    {"BIKE.DAT", 176, 2, 12, 4},
    {"MISC.DAT", 51, 2, 12, 15},
    {"ROUTE.DAT", 425, 2, 15, 18},
    {"MISC.DAT", 51, 14, 8, 39},
    {"~VLTRLOG.DAT", 23, 15, 9, 279},
}};

constexpr long kMostRecords = 32767;
constexpr int kMiscLength = 51;
constexpr int kGoalsLength = 85;
constexpr int kSystemLength = 129;
constexpr int kOwnerLength = 30;

const std::string kColumnHead1 =
    "                         ---- Total ----    -------------- Training ------------";
const std::string kColumnHead2 =
    "                         Rides    Miles     Rides    Miles     Hours   Avg Speed";

// Text read from a record: control bytes become blanks so the summary stays plain text.
std::string PlainText(const uint8_t* bytes, size_t length) {
  std::string s(reinterpret_cast<const char*>(bytes), length);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return s;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// All records of a record file in one block; none when the file is missing.
struct RecordBlock {
  int length = 0;
  long count = 0;
  std::vector<uint8_t> bytes;
  const uint8_t* Record(long n) const { return bytes.data() + (n - 1) * length; }
};

RecordBlock ReadAllRecords(std::string_view name, int length, const Progress* progress = nullptr) {
  RecordBlock block;
  block.length = length;
  if (!services::FileExists(name)) return block;
  records::RecordFile file;
  if (!file.Open(name, length, /*readOnly=*/true)) return block;
  // A record file holds at most 32767 records (16-bit record numbers): any past them are
  // no records of the logbook, for the reports and the export as well.
  block.count = std::min(file.Count(), kMostRecords);
  block.bytes.resize(static_cast<size_t>(block.count) * static_cast<size_t>(length));
  constexpr long kChunk = 2048;
  for (long first = 1; first <= block.count; first += kChunk) {
    const long n = std::min(kChunk, block.count - first + 1);
    std::span<uint8_t> out(block.bytes.data() + (first - 1) * length,
                           static_cast<size_t>(n * length));
    if (!file.ReadMany(first, n, out)) {
      block.count = first - 1;
      break;
    }
    if (progress && progress->tick) progress->tick();
  }
  return block;
}

// A name from a list file by record number; a number that names no record says so.
class ListFile {
 public:
  ListFile(std::string_view name, int length) : block_(ReadAllRecords(name, length)) {}
  std::string Name(int record, int position, int length) const {
    if (record == 0) return "(none)";
    if (record < 0 || record > block_.count || position + length - 1 > block_.length)
      return "(no #" + std::to_string(record) + ")";
    return TrimRight(PlainText(block_.Record(record) + position - 1, static_cast<size_t>(length)));
  }

 private:
  RecordBlock block_;
};

std::string OwnerName() {
  RecordBlock system = ReadAllRecords("SYSTEM.DAT", kSystemLength);
  if (system.count < 1) return std::string(kOwnerLength, ' ');
  return PlainText(system.Record(1) + 1, kOwnerLength);
}

struct Goals {
  double miles = 0;
  double speed = 0;
};

// The goals of the first record (not deleted) of the summary's year.
Goals GoalsOf(int month, int year) {
  Goals g;
  RecordBlock goals = ReadAllRecords("GOALS.DAT", kGoalsLength);
  const std::string yearText = std::to_string(year);
  for (long n = 1; n <= goals.count; ++n) {
    const uint8_t* r = goals.Record(n);
    if (r[0] == '!') continue;
    std::string text = PlainText(r + 1, 4);
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    if (TrimRight(text) != yearText) continue;
    const int first = month == kAnnual ? 1 : month, last = month == kAnnual ? 12 : month;
    int speedGoals = 0;  // a speed goal of 0 is a month without one
    for (int m = first; m <= last; ++m) {
      g.miles += IntegerAt(r, 6 * m);
      const double speed = RealAt(r, 6 * m + 2);
      g.speed += speed;
      if (speed != 0) ++speedGoals;
    }
    if (month == kAnnual) g.speed = speedGoals > 0 ? g.speed / speedGoals : 0;
    break;
  }
  return g;
}

void AddRide(Totals& t, const uint8_t* ride, const std::vector<bool>& training) {
  const double miles = RealAt(ride, ride::kMiles);
  t.rides += 1;
  t.miles += miles;
  const int type = IntegerAt(ride, ride::kRideType);
  if (type > 0 && static_cast<size_t>(type) < training.size() && training[type]) {
    t.trainingRides += 1;
    t.trainingMiles += miles;
    t.trainingHours += IntegerAt(ride, ride::kHours) + IntegerAt(ride, ride::kMinutes) / 60.0 +
                       IntegerAt(ride, ride::kSeconds) / 3600.0;
  }
}

bool RideBelongs(const uint8_t* ride, const SummaryRequest& request, const Period& period) {
  if (ride[0] == '!') return false;
  const int date = IntegerAt(ride, ride::kDate);
  if (date < period.first || date > period.last) return false;
  if (request.kind == SummaryKind::kStandard) return true;
  const KindList& list = ListOfKind(request.kind);
  if (request.kind == SummaryKind::kWeather)
    return IntegerAt(ride, ride::kWeather1) == request.item ||
           IntegerAt(ride, ride::kWeather2) == request.item ||
           IntegerAt(ride, ride::kWeather3) == request.item;
  return IntegerAt(ride, list.ridePosition) == request.item;
}

std::string BoundText(double bound) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", bound);
  return buf;
}

// The lines of one printed breakdown, each category with rides, then a dash line.
void CompileBreakdown(const Breakdown& b, const std::vector<const uint8_t*>& rides,
                      const std::vector<bool>& training, std::vector<std::string>& lines) {
  const std::string name(b.name);
  if (!b.bounds.empty()) {
    std::vector<Totals> categories(b.bounds.size());
    for (const uint8_t* ride : rides) {
      const std::optional<double> v = BreakdownValue(b, ride);
      if (!v) continue;
      AddRide(categories[RangeCategory(b, *v)], ride, training);
    }
    for (size_t k = 0; k < categories.size(); ++k) {
      if (categories[k].rides == 0) continue;
      const bool last = k + 1 == categories.size();
      lines.push_back(
          TotalLine(name + (last ? " >= " : " <= ") + BoundText(b.bounds[k]), categories[k]));
    }
  } else {
    std::map<double, Totals> categories;  // ordered by value
    for (const uint8_t* ride : rides) {
      const std::optional<double> v = BreakdownValue(b, ride);
      if (v) AddRide(categories[*v], ride, training);
    }
    std::optional<ListFile> list;
    if (!b.listFile.empty()) list.emplace(b.listFile, b.listRecordLength);
    for (const auto& [value, totals] : categories) {
      std::string label = name + "=";
      const int n = static_cast<int>(value);
      if (list) label += list->Name(n, b.namePosition, b.nameLength);
      else if (b.kind == ValueKind::kChar) label += n <= ' ' ? "(none)" : std::string(1, static_cast<char>(n));
      else label += std::to_string(n);
      lines.push_back(TotalLine(label, totals));
    }
  }
  lines.push_back(exchange::DashLine());
}

}  // namespace

std::string_view KindName(SummaryKind kind) { return kKindNames[static_cast<size_t>(kind)]; }

const KindList& ListOfKind(SummaryKind kind) { return kKindLists[static_cast<size_t>(kind)]; }

std::vector<ListName> ListNames(SummaryKind kind) {
  const KindList& list = ListOfKind(kind);
  std::vector<ListName> names;
  RecordBlock block = ReadAllRecords(list.file, list.recordLength);
  for (long n = 1; n <= block.count; ++n) {
    std::string name = TrimRight(PlainText(block.Record(n) + list.namePosition - 1,
                                           static_cast<size_t>(list.nameLength)));
    if (!name.empty()) names.push_back({static_cast<int>(n), name});
  }
  return names;
}

std::string MonthSlice(int month) {
  if (month < 1 || month > kAnnual) return std::string(9, ' ');
  return std::string(kMonthSlices.substr(static_cast<size_t>(month - 1) * 9, 9));
}

Period PeriodOf(int month, int year) {
  auto serial = [](int m, int y) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d-01-%04d", m, y);
    return static_cast<int>(services::DateToSerial(text));
  };
  if (month == kAnnual) return {serial(1, year), serial(1, year + 1) - 1};
  const int nextMonth = month == 12 ? 1 : month + 1, nextYear = month == 12 ? year + 1 : year;
  return {serial(month, year), serial(nextMonth, nextYear) - 1};
}

std::string SummaryFileName(const SummaryRequest& request) {
  if (request.kind != SummaryKind::kStandard) return std::string(exchange::kSelectedSummaryFile);
  return exchange::SummaryFileName(request.month, request.year);
}

services::Result<CompiledSummary> CompileSummary(const SummaryRequest& request,
                                                 const Progress& progress) {
  if (request.month < 1 || request.month > kAnnual)
    return services::Fail("There is no month " + std::to_string(request.month) + ".");
  const Period period = PeriodOf(request.month, request.year);
  if (period.first == services::kNotADate || period.last < period.first)
    return services::Fail("The year " + std::to_string(request.year) +
                          " is outside the calendar (1900 to 2064).");

  // Training ride types: a MISC.DAT name that begins with "!".
  std::vector<bool> training(1, false);
  {
    RecordBlock misc = ReadAllRecords("MISC.DAT", kMiscLength);
    for (long n = 1; n <= misc.count; ++n) training.push_back(misc.Record(n)[1] == '!');
  }

  if (progress.step) progress.step("Checking Records in Ride file");
  RecordBlock rideFile = ReadAllRecords("RIDE.DAT", ride::kLength, &progress);
  CompiledSummary out;
  Totals all;
  std::vector<const uint8_t*> rides;
  for (long n = 1; n <= rideFile.count; ++n) {
    const uint8_t* r = rideFile.Record(n);
    if (!RideBelongs(r, request, period)) continue;
    rides.push_back(r);
    AddRide(all, r, training);
  }
  out.rides = static_cast<long>(rides.size());
  if (rides.empty()) return out;

  std::vector<std::string>& lines = out.lines;
  lines.push_back(std::string(39, '<') + std::string(39, '>'));
  lines.push_back("<<<<<<<<<<<<<<<<< Report for " + OwnerName() + " >>>>>>>>>>>>>>>>>>");
  lines.push_back("");
  if (request.month == kAnnual)
    lines.push_back("                         --- Annual Summary for the year of " +
                    std::to_string(request.year) + " ---");
  else
    lines.push_back("                         --- Monthly Summary for the month of " +
                    MonthSlice(request.month) + " " + std::to_string(request.year) + " ---");
  if (request.kind != SummaryKind::kStandard)
    lines.push_back("    ---- " + std::string(KindName(request.kind)) + ": " + request.itemName +
                    " ----");
  out.titleLines = static_cast<int>(lines.size());
  lines.push_back("");
  lines.push_back(kColumnHead1);
  lines.push_back(kColumnHead2);
  out.headerLines = static_cast<int>(lines.size());
  lines.push_back(TotalLine(exchange::kAllRidesLabel, all));
  if (request.kind == SummaryKind::kStandard) {
    const Goals g = GoalsOf(request.month, request.year);
    lines.push_back(exchange::GoalsLine(g.miles, g.speed));
  }
  lines.push_back(exchange::DashLine());

  for (const Breakdown& b : Breakdowns()) {
    if (!b.printed) continue;
    if (progress.step) progress.step("Compiling totals for " + std::string(b.name));
    CompileBreakdown(b, rides, training, lines);
  }
  lines.push_back("");
  return out;
}

services::Result<void> WriteSummaryFile(const std::string& name, const CompiledSummary& compiled) {
  std::string text;
  for (const std::string& line : compiled.lines) text += line + "\r\n";
  return services::ReplaceFile(services::ResolveDosName(name), text);
}

services::Result<void> WriteStandardSummary(int month, int year, const Progress& progress) {
  SummaryRequest request;
  request.month = month;
  request.year = year;
  auto compiled = CompileSummary(request, progress);
  if (!compiled) return compiled.failure();
  if (compiled->rides == 0) return {};
  return WriteSummaryFile(SummaryFileName(request), *compiled);
}

}  // namespace summary
