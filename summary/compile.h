#pragma once
// Compiling a monthly or annual summary from the logbook in the current directory: the
// period, the totals of the rides and the training rides, the breakdowns by ride fields,
// and the summary file. Draws nothing; the dialogue (recapgen) and the graph data compiler
// both use it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/summary_lines.h"
#include "records/codec.h"
#include "summary/breakdowns.h"
#include "services/result.h"

namespace summary {

constexpr int kAnnual = 13;  // the month number of the whole year

// The kinds of summary, in the order the pick list offers them.
enum class SummaryKind { kStandard, kBike, kRideType, kRoute, kWeather, kDayOfWeek };
constexpr int kKindCount = 6;
// The pick list text of a kind ("Standard Summary     ", "Selected Bike", ...).
std::string_view KindName(SummaryKind kind);

// Where the items of a selected kind are listed, and where a ride names its item.
struct KindList {
  NameList names;
  records::Field rideField;  // the item's record number in a ride (weather: the first of three)
};
const KindList& ListOfKind(SummaryKind kind);  // not for kStandard

// One name of a list file: its record number and its name without trailing blanks.
struct ListName {
  int record;
  std::string name;
};
// The non-blank names of a kind's list file, in file order. A missing list file is an empty
// list (a new logbook has no bikes yet).
std::vector<ListName> ListNames(SummaryKind kind);

// The 9-character name of month 1-12, or "   Annual" for 13.
std::string MonthSlice(int month);

// The first and last day (DaySerial) of month 1-12 of a year, or the whole year for 13.
struct Period {
  int first;
  int last;
};
Period PeriodOf(int month, int year);

// What is summarised.
struct SummaryRequest {
  int month = 1;  // 1-12, or kAnnual
  int year = 1990;
  SummaryKind kind = SummaryKind::kStandard;
  int item = 0;           // the chosen record number of a selected kind
  std::string itemName;   // its name, for the kind line
};

// The file the summary goes to: "MM-YYYY.SUM" for the standard summary, else "TEMP.SUM".
std::string SummaryFileName(const SummaryRequest& request);

// What the compiling shows while it works. Both may be left empty.
struct Progress {
  std::function<void(std::string_view)> step;  // "Checking Records in Ride file", ...
  std::function<void()> tick;                  // the spinner, now and then while reading
};

struct CompiledSummary {
  long rides = 0;                   // rides of the summary; 0: nothing was compiled
  std::vector<std::string> lines;   // the summary file, without line ends
  int titleLines = 0;               // the lines through the title (and the kind line)
  int headerLines = 0;              // the lines a continued printout page repeats
  long leftOut = 0;                 // rides past the first 32,767 of RIDE.DAT, not in it
};

// Reads the logbook and compiles the summary. The ride file and the list files are read by
// their layouts; a missing file counts as empty.
services::Result<CompiledSummary> CompileSummary(const SummaryRequest& request,
                                                 const Progress& progress = {});

// Writes the compiled lines to the summary file (CR LF line ends), replacing the one before
// only once the whole file is written: a full disk leaves the old file and says so.
services::Result<void> WriteSummaryFile(const std::string& name, const CompiledSummary& compiled);

// Compiles the standard summary of `month` (1-12, or 13 for the whole year) of `year` from
// the logbook in the current directory and writes MM-YYYY.SUM exactly as recapgen does. A
// period without rides writes no file, as recapgen does, and is not a failure.
services::Result<void> WriteStandardSummary(int month, int year, const Progress& progress = {});

// The same for several months of a year from one read of the logbook (the ride file read
// once, its rides sorted into their months in one pass). The months without rides, which
// got no file; a failure to write stops at that month.
services::Result<std::vector<int>> WriteStandardSummaries(const std::vector<int>& months, int year,
                                                          const Progress& progress = {});

// The lines' pictures are the summary file's own (exchange/summary_lines).
using exchange::PictureNumber;
using exchange::TotalLine;
using exchange::Totals;

}  // namespace summary
