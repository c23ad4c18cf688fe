#pragma once
// The rides of each week, Sunday to Saturday: how many, the miles, the ride time, the
// climbing and the load.
#include <string>
#include <vector>

#include "records/record_file.h"
#include "ridestudy/logbook_loads.h"

namespace ridestudy {

struct WeekTotal {
  int sunday = 0;  // the day serial the week begins on
  int rides = 0;
  double miles = 0;
  long seconds = 0;
  long climbedFeet = 0;
  double load = 0;
};

// Every week from the first ride's to the last ride's, newest first; a week without rides
// is a row of zeros. loads are the rides' (LoadsOfRides), matched by record.
std::vector<WeekTotal> WeeklyTotals(const records::FileView& rides, const std::vector<LoggedLoad>& loads);

// The report: a heading, a row a week, the totals.
std::vector<std::string> WeeklyTotalsLines(const std::vector<WeekTotal>& weeks, const std::string& owner);

}  // namespace ridestudy
