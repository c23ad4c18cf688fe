#pragma once
// The rides of the log as the ride list and the ride's view name them: date, start, miles,
// time, speed, and the route, ride type and bike by their names.
#include <string>
#include <vector>

#include "records/record_file.h"
#include "ridestudy/recording_shelf.h"

namespace mainlog {

struct RideRow {
  long record = 0;  // in RIDE.DAT
  int serial = 0;
  int startHour = 0;
  char amPm = 'A';
  double miles = 0, mph = 0;
  int rideSeconds = 0;
  std::string route, type, bike;
  bool kept = false;  // a recording is kept
};

// The names of the look-up files, by record number (empty where there is none).
struct RideNames {
  std::vector<std::string> routes, types, bikes;
};
RideNames ReadRideNames();

// Every live ride with a date, newest first (by day, then start hour, then record).
std::vector<RideRow> RideRows(const records::FileView& rides, const RideNames& names,
                              const ridestudy::RecordingShelf* shelf);

// "Sat 06-13-2026  7 AM  24.30 mi  1:25:10  17.1 mph  Lakeside  Road  Trek", one line.
std::string RideHeading(const RideRow& row);

}  // namespace mainlog
