#include "summary/compile.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <map>
#include <optional>
#include <span>

#include "records/goals_year.h"
#include "records/installed.h"
#include "records/record_file.h"
#include "services/calendar.h"
#include "services/files.h"
#include "services/output_file.h"
#include "services/text.h"
#include "summary/breakdowns.h"
#include "summary/ride_date_index.h"

namespace summary {
namespace {

namespace rf = records::ride;

constexpr std::string_view kMonthSlices =
    "  January February    March    April      May     June     July   AugustSeptember  "
    "October November December   Annual";

constexpr std::array<std::string_view, kKindCount> kKindNames = {
    "Standard Summary     ", "Selected Bike",         "Selected Ride Type",
    "Selected Route",        "Selected Weather Type", "Selected Day of Week"};

constexpr std::array<KindList, kKindCount> kKindLists = {{
    {{}, {}},
    {{"BIKE.DAT", records::bike::kLength, records::bike::kBikename}, rf::kRbike},
    {{"MISC.DAT", records::misc::kLength, records::misc::kMtype}, rf::kRtype},
    {{"ROUTE.DAT", records::route::kLength, records::route::kRtname}, rf::kRroute},
    {{"MISC.DAT", records::misc::kLength, records::misc::kMweather}, rf::kWeather1},
    {{"~VLTRLOG.DAT", records::lookup::kLength, records::lookup::kLday}, rf::kWeekday},
}};

const std::string kColumnHead1 =
    "                         ---- Total ----    -------------- Training ------------";
const std::string kColumnHead2 =
    "                         Rides    Miles     Rides    Miles     Hours   Avg Speed";

// Text read from a record: control bytes become blanks so the summary stays plain text.
std::string PlainText(std::string_view bytes) {
  std::string s(bytes);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return s;
}

// All records of a record file in one read, at most as many as a record file holds (the
// rule the reports and the export keep too). A file not there yet is empty; so is one that
// cannot be read, except the ride file (see ReadRides).
records::FileView ReadRecords(const services::FolderNames& folder, std::string_view name, int length) {
  const std::optional<std::string> path = folder.Find(name);
  if (!path) return records::FileView({}, length);
  auto view = records::ReadWholeFile(*path, length);
  return view ? std::move(*view) : records::FileView({}, length);
}

// A name from a list file by record number; a number that names no record says so.
class ListFile {
 public:
  ListFile(const services::FolderNames& folder, std::string_view name, int length)
      : view_(ReadRecords(folder, name, length)) {}
  std::string Name(int record, const records::Field& field) const {
    if (record == 0) return "(none)";
    if (record < 0 || record > view_.Count() || field.offset + field.width > view_.RecordLength())
      return "(no #" + std::to_string(record) + ")";
    return services::TrimRight(PlainText(view_.Record(record).Text(field)));
  }
  const records::FileView& View() const { return view_; }

 private:
  records::FileView view_;
};

// What every summary of a run is compiled from, each file read once, and the names of the
// folder they were found in (one reading of it for the run's missing files).
struct LogbookData {
  services::FolderNames folder;
  std::vector<bool> training;  // by ride type: a MISC.DAT name that begins with "!"
  records::FileView goals;
  std::string owner;
  std::map<std::string, ListFile, std::less<>> lists;

  const ListFile& List(const NameList& names) {
    auto at = lists.find(names.file);
    if (at == lists.end())
      at = lists.emplace(std::string(names.file), ListFile(folder, names.file, names.recordLength)).first;
    return at->second;
  }
};

LogbookData ReadLogbook() {
  LogbookData book;
  book.training.push_back(false);
  const ListFile& misc = book.List({"MISC.DAT", records::misc::kLength, records::misc::kMtype});
  for (long n = 1; n <= misc.View().Count(); ++n)
    book.training.push_back(misc.View().Record(n).Char(records::misc::kMtype) == '!');
  book.goals = ReadRecords(book.folder, "GOALS.DAT", records::goals::kLength);
  const records::FileView system = ReadRecords(book.folder, "SYSTEM.DAT", records::personal::kLength);
  book.owner = system.Count() < 1 ? std::string(records::personal::kOwner.width, ' ')
                                  : PlainText(system.Record(1).Text(records::personal::kOwner));
  book.owner.resize(static_cast<size_t>(records::personal::kOwner.width), ' ');
  return book;
}

struct Goals {
  double miles = 0;
  double speed = 0;
};

// The goals of the first record (not deleted) of the summary's year.
Goals GoalsOf(const records::FileView& goals, int month, int year) {
  namespace gf = records::goals;
  Goals g;
  for (long n = 1; n <= goals.Count(); ++n) {
    const records::RecordView r = goals.Record(n);
    if (r.Deleted() || records::GoalsYear(r) != year) continue;
    const int first = month == kAnnual ? 1 : month, last = month == kAnnual ? 12 : month;
    int speedGoals = 0;  // a speed goal of 0 is a month without one
    for (int m = first; m <= last; ++m) {
      g.miles += r.Int(gf::MilesOf(m));
      const double speed = r.Single(gf::SpeedOf(m));
      g.speed += speed;
      if (speed != 0) ++speedGoals;
    }
    if (month == kAnnual) g.speed = speedGoals > 0 ? g.speed / speedGoals : 0;
    break;
  }
  return g;
}

void AddRide(Totals& t, const records::RecordView& ride, const std::vector<bool>& training) {
  const double miles = ride.Single(rf::kMiles);
  t.rides += 1;
  t.miles += miles;
  const int type = ride.Int(rf::kRtype);
  if (type > 0 && static_cast<size_t>(type) < training.size() && training[type]) {
    t.trainingRides += 1;
    t.trainingMiles += miles;
    t.trainingHours += ride.Int(rf::kHours) + ride.Int(rf::kMinutes) / 60.0 +
                       ride.Int(rf::kSeconds) / 3600.0;
  }
}

bool RideBelongs(const records::RecordView& ride, const SummaryRequest& request,
                 const Period& period) {
  if (ride.Deleted()) return false;
  const int date = ride.Int(rf::kRdate);
  if (date < period.first || date > period.last) return false;
  if (request.kind == SummaryKind::kStandard) return true;
  if (request.kind == SummaryKind::kWeather)
    return ride.Int(rf::kWeather1) == request.item || ride.Int(rf::kWeather2) == request.item ||
           ride.Int(rf::kWeather3) == request.item;
  return ride.Int(ListOfKind(request.kind).rideField) == request.item;
}

std::string BoundText(double bound) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", bound);
  return buf;
}

using Rides = std::vector<records::RecordView>;

// The ride file as one view, and the rides of each request: views into its bytes, which
// stay while the rides are compiled.
struct KeptRides {
  records::FileView file;
  std::vector<Rides> byRequest;
};

// Zeros read in place of cut rides would make summaries that look whole and are not: asked
// after the scan and again after the compiling.
services::Result<void> StillWhole(const KeptRides& kept) {
  if (!kept.file.CutShort()) return {};
  return services::Fail("RIDE.DAT was cut short by another program while it was read. Try again.");
}

// The rides the index names, read run by run of consecutive records; nothing when the file
// was cut short meanwhile.
services::Result<records::FileView> ReadNamedRides(const records::RecordFile& file,
                                                   const std::vector<long>& numbers, long count) {
  std::vector<uint8_t> bytes(numbers.size() * static_cast<size_t>(rf::kLength));
  for (size_t i = 0; i < numbers.size();) {
    size_t j = i + 1;
    while (j < numbers.size() && numbers[j] == numbers[j - 1] + 1) ++j;
    const std::span<uint8_t> out(bytes.data() + i * static_cast<size_t>(rf::kLength),
                                 (j - i) * static_cast<size_t>(rf::kLength));
    if (auto read = file.ReadMany(numbers[i], static_cast<long>(j - i), out); !read) return read.failure();
    i = j;
  }
  if (file.Count() < count)
    return services::Fail("RIDE.DAT was cut short by another program while it was read. Try again.");
  return records::FileView(std::move(bytes), rf::kLength, file.Path());
}

// One pass over the ride file, keeping each ride for every request it belongs to: the file
// is mapped, not copied, so a year of a full logbook costs one look at each ride's date. A
// month or a range that is a small part of the file is found through the ride-date index
// and only its rides are read.
services::Result<KeptRides> ReadRides(const services::FolderNames& folder,
                                      const std::vector<SummaryRequest>& requests,
                                      const std::vector<Period>& periods, const Progress& progress) {
  KeptRides kept;
  kept.byRequest.resize(requests.size());
  if (progress.step) progress.step("Checking Records in Ride file");
  const std::optional<std::string> path = folder.Find("RIDE.DAT");
  if (!path) return kept;
  records::RecordFile file;
  if (auto opened = file.Open(*path, rf::kLength, /*readOnly=*/true, records::Faults::kReturn); !opened)
    return opened.failure();
  int first = periods.empty() ? 0 : periods.front().first, last = first;
  for (const Period& p : periods) first = std::min(first, p.first), last = std::max(last, p.last);
  const long usable = std::min(file.Count(), records::kMaxRecordNumber);
  // Past a quarter of the file, reading it whole in one go is cheaper than by pieces.
  const auto named = RidesDatedWithin(folder, *path, file.Count(), first, last);
  if (named && static_cast<long>(named->size()) * 4 <= usable) {
    auto view = ReadNamedRides(file, *named, file.Count());
    if (!view) return view.failure();
    kept.file = std::move(*view);
  } else {
    // As many records as a record file holds, as the reports and the export read.
    auto view = file.ReadAll();
    if (!view) return view.failure();
    kept.file = std::move(*view);
  }
  const long count = kept.file.Count();
  const uint8_t* const bytes = kept.file.Bytes().data();
  constexpr long kTickEvery = 512;  // records between two turns of the spinner
  constexpr long kAhead = 32;  // rides: the dates two pages on are asked for early
  for (long i = 0; i < count; ++i) {
    const uint8_t* ride = bytes + static_cast<size_t>(i) * rf::kLength;
    if (i + kAhead < count) __builtin_prefetch(ride + kAhead * rf::kLength + rf::kRdate.offset);
    const int date = records::DecodeInt16(ride + rf::kRdate.offset);
    if (date >= first && date <= last) {
      const records::RecordView r(std::span<const uint8_t>(ride, rf::kLength));
      for (size_t k = 0; k < requests.size(); ++k)
        if (RideBelongs(r, requests[k], periods[k])) kept.byRequest[k].push_back(r);
    }
    if (progress.tick && ((i + 1) % kTickEvery == 0 || i + 1 == count)) progress.tick();
  }
  if (auto whole = StillWhole(kept); !whole) return whole.failure();
  return kept;
}

// The lines of one printed breakdown, each category with rides, then a dash line.
void CompileBreakdown(const Breakdown& b, const Rides& rides, LogbookData& book,
                      std::vector<std::string>& lines) {
  const std::string name(b.name);
  if (!b.bounds.empty()) {
    std::vector<Totals> categories(b.bounds.size());
    for (const records::RecordView& ride : rides) {
      const std::optional<double> v = BreakdownValue(b, ride);
      if (!v) continue;
      AddRide(categories[RangeCategory(b, *v)], ride, book.training);
    }
    for (size_t k = 0; k < categories.size(); ++k) {
      if (categories[k].rides == 0) continue;
      const bool last = k + 1 == categories.size();
      lines.push_back(
          TotalLine(name + (last ? " >= " : " <= ") + BoundText(b.bounds[k]), categories[k]));
    }
  } else {
    std::map<double, Totals> categories;  // ordered by value
    for (const records::RecordView& ride : rides) {
      const std::optional<double> v = BreakdownValue(b, ride);
      if (v) AddRide(categories[*v], ride, book.training);
    }
    const ListFile* list = b.list.file.empty() ? nullptr : &book.List(b.list);
    for (const auto& [value, totals] : categories) {
      std::string label = name + "=";
      const int n = static_cast<int>(value);
      if (list) label += list->Name(n, b.list.name);
      else if (b.kind == ValueKind::kChar) label += n <= ' ' ? "(none)" : std::string(1, static_cast<char>(n));
      else label += std::to_string(n);
      lines.push_back(TotalLine(label, totals));
    }
  }
  lines.push_back(exchange::DashLine());
}

// The period of a request, or why there is none.
services::Result<Period> PeriodOfRequest(const SummaryRequest& request) {
  if (request.month < 1 || request.month > kAnnual)
    return services::Fail("There is no month " + std::to_string(request.month) + ".");
  const Period period = PeriodOf(request.month, request.year);
  if (period.first == services::kNotADate || period.last < period.first)
    return services::Fail("The year " + std::to_string(request.year) +
                          " is outside the calendar (1900 to 2064).");
  return period;
}

// The summary of the rides that belong to the request.
CompiledSummary CompileFrom(const SummaryRequest& request, const Rides& rides, LogbookData& book,
                            const Progress& progress) {
  CompiledSummary out;
  out.rides = static_cast<long>(rides.size());
  if (rides.empty()) return out;
  Totals all;
  for (const records::RecordView& ride : rides) AddRide(all, ride, book.training);

  std::vector<std::string>& lines = out.lines;
  lines.push_back(std::string(39, '<') + std::string(39, '>'));
  lines.push_back("<<<<<<<<<<<<<<<<< Report for " + book.owner + " >>>>>>>>>>>>>>>>>>");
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
    const Goals g = GoalsOf(book.goals, request.month, request.year);
    lines.push_back(exchange::GoalsLine(g.miles, g.speed));
  }
  lines.push_back(exchange::DashLine());

  for (const Breakdown& b : Breakdowns()) {
    if (!b.printed) continue;
    if (progress.step) progress.step("Compiling totals for " + std::string(b.name));
    CompileBreakdown(b, rides, book, lines);
  }
  lines.push_back("");
  return out;
}

}  // namespace

std::string_view KindName(SummaryKind kind) { return kKindNames[static_cast<size_t>(kind)]; }

const KindList& ListOfKind(SummaryKind kind) { return kKindLists[static_cast<size_t>(kind)]; }

std::vector<ListName> ListNames(SummaryKind kind) {
  const KindList& list = ListOfKind(kind);
  std::vector<ListName> names;
  const records::FileView view =
      ReadRecords(services::FolderNames(), list.names.file, list.names.recordLength);
  for (long n = 1; n <= view.Count(); ++n) {
    std::string name = services::TrimRight(PlainText(view.Record(n).Text(list.names.name)));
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
  auto period = PeriodOfRequest(request);
  if (!period) return period.failure();
  LogbookData book = ReadLogbook();
  auto kept = ReadRides(book.folder, {request}, {*period}, progress);
  if (!kept) return kept.failure();
  CompiledSummary compiled = CompileFrom(request, kept->byRequest.front(), book, progress);
  if (auto whole = StillWhole(*kept); !whole) return whole.failure();
  compiled.leftOut = kept->file.Beyond();
  return compiled;
}

namespace {

// The summary's lines to the file at path (its DOS name resolved).
services::Result<void> WriteSummaryTo(const std::string& path, const CompiledSummary& compiled) {
  std::string text;
  for (const std::string& line : compiled.lines) text += line + "\r\n";
  // A summary cut short by a crash counts as missing and is compiled again: no sync.
  return services::ReplaceFile(path, text, services::Durability::kCompiled);
}

}  // namespace

services::Result<void> WriteSummaryFile(const std::string& name, const CompiledSummary& compiled) {
  return WriteSummaryTo(services::ResolveDosName(name), compiled);
}

services::Result<std::vector<int>> WriteStandardSummaries(const std::vector<int>& months, int year,
                                                          const Progress& progress) {
  std::vector<SummaryRequest> requests;
  std::vector<Period> periods;
  for (int month : months) {
    SummaryRequest request;
    request.month = month;
    request.year = year;
    auto period = PeriodOfRequest(request);
    if (!period) return period.failure();
    requests.push_back(request);
    periods.push_back(*period);
  }
  LogbookData book = ReadLogbook();
  auto rides = ReadRides(book.folder, requests, periods, progress);
  if (!rides) return rides.failure();
  std::vector<int> withoutRides;
  for (size_t k = 0; k < requests.size(); ++k) {
    const Rides& of = rides->byRequest[k];
    if (of.empty()) {
      withoutRides.push_back(requests[k].month);
      continue;
    }
    const CompiledSummary compiled = CompileFrom(requests[k], of, book, progress);
    if (auto whole = StillWhole(*rides); !whole) return whole.failure();
    // The folder as the run found it: the summaries it writes are looked up once, not again
    // after each one is written.
    const std::string path = book.folder.Resolve(SummaryFileName(requests[k]));
    if (auto written = WriteSummaryTo(path, compiled); !written) return written.failure();
  }
  return withoutRides;
}

services::Result<void> WriteStandardSummary(int month, int year, const Progress& progress) {
  auto written = WriteStandardSummaries({month}, year, progress);
  if (!written) return written.failure();
  return {};
}

}  // namespace summary
