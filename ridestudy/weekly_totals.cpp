#include "ridestudy/weekly_totals.h"

#include <algorithm>
#include <cstdio>

#include "records/installed.h"
#include "records/ride_arithmetic.h"
#include "ridestudy/ride_study.h"
#include "services/calendar.h"

namespace ridestudy {
namespace {

int SundayOf(int serial) { return serial - (records::WeekdayOfSerial(serial) - 1); }

}  // namespace

std::vector<WeekTotal> WeeklyTotals(const records::FileView& rides, const std::vector<LoggedLoad>& loads) {
  if (loads.empty()) return {};
  int first = loads.front().serial, last = first;
  for (const LoggedLoad& l : loads) first = std::min(first, l.serial), last = std::max(last, l.serial);
  const int firstSunday = SundayOf(first);
  std::vector<WeekTotal> weeks(static_cast<size_t>((SundayOf(last) - firstSunday) / 7 + 1));
  for (size_t w = 0; w < weeks.size(); ++w) weeks[w].sunday = firstSunday + static_cast<int>(w) * 7;
  namespace ride = records::ride;
  for (const LoggedLoad& l : loads) {
    const records::RecordView v = rides.Record(l.record);
    WeekTotal& w = weeks[static_cast<size_t>((l.serial - firstSunday) / 7)];
    ++w.rides;
    w.miles += v.Single(ride::kMiles);
    w.seconds += std::max(0, v.Int(ride::kHours) * 3600 + v.Int(ride::kMinutes) * 60 + v.Int(ride::kSeconds));
    w.climbedFeet += std::max(0, v.Int(ride::kClimbed));
    w.load += l.load.load;
  }
  std::reverse(weeks.begin(), weeks.end());
  return weeks;
}

std::vector<std::string> WeeklyTotalsLines(const std::vector<WeekTotal>& weeks, const std::string& owner) {
  std::vector<std::string> lines;
  lines.push_back("Weekly Totals" + (owner.empty() ? std::string() : " of " + owner));
  lines.push_back("");
  lines.push_back("Week of        Rides      Miles       Time   Climbed ft    Load");
  lines.push_back("----------     -----   --------   --------   ----------   -----");
  WeekTotal all;
  char text[128];
  for (const WeekTotal& w : weeks) {
    std::snprintf(text, sizeof text, "%s     %5d   %8.1f  %9s   %10ld   %5.0f", services::SerialToDate(w.sunday).c_str(),
                  w.rides, w.miles, ClockText(static_cast<double>(w.seconds)).c_str(), w.climbedFeet, w.load);
    lines.push_back(text);
    all.rides += w.rides, all.miles += w.miles, all.seconds += w.seconds;
    all.climbedFeet += w.climbedFeet, all.load += w.load;
  }
  lines.push_back("----------     -----   --------   --------   ----------   -----");
  std::snprintf(text, sizeof text, "%-10s     %5d   %8.1f  %9s   %10ld   %5.0f", "Total", all.rides, all.miles,
                ClockText(static_cast<double>(all.seconds)).c_str(), all.climbedFeet, all.load);
  lines.push_back(text);
  lines.push_back("Load: 100 is an hour at threshold (from power, else heart rate, else effort).");
  return lines;
}

}  // namespace ridestudy
