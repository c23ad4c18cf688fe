#include "mainlog/ride_rows.h"

#include <algorithm>
#include <cstdio>

#include "records/installed.h"
#include "ridestudy/ride_study.h"
#include "services/calendar.h"

namespace mainlog {
namespace {

std::vector<std::string> Names(std::string_view file, int length, const records::Field& field) {
  std::vector<std::string> names(1);
  auto view = records::ReadWholeFile(std::string(file) + ".DAT", length);
  if (!view) return names;  // a missing look-up file names nothing
  for (long r = 1; r <= view->Count(); ++r) {
    const records::RecordView v = view->Record(r);
    names.emplace_back(v.Deleted() ? std::string_view{} : v.TrimmedText(field));
  }
  return names;
}

std::string NameOf(const std::vector<std::string>& names, int record) {
  return record >= 1 && static_cast<size_t>(record) < names.size() ? names[static_cast<size_t>(record)] : "";
}

}  // namespace

RideNames ReadRideNames() {
  namespace in = records;
  return {Names(in::route::kFile, in::route::kLength, in::route::kRtname),
          Names(in::misc::kFile, in::misc::kLength, in::misc::kMtype),
          Names(in::bike::kFile, in::bike::kLength, in::bike::kBikename)};
}

std::vector<RideRow> RideRows(const records::FileView& rides, const RideNames& names,
                              const ridestudy::RecordingShelf* shelf) {
  namespace ride = records::ride;
  std::vector<RideRow> rows;
  rows.reserve(static_cast<size_t>(rides.Count()));
  for (long r = 1; r <= rides.Count(); ++r) {
    const records::RecordView v = rides.Record(r);
    if (v.Deleted() || !v.HasDate(ride::kRdate)) continue;
    const ridestudy::RideKey key = ridestudy::KeyOfRide(v);
    RideRow row;
    row.record = r;
    row.serial = key.dateSerial;
    row.startHour = key.startHour;
    row.amPm = key.amPm;
    row.miles = key.miles;
    row.rideSeconds = key.rideSeconds;
    row.mph = v.Single(ride::kAvgspeed);
    row.route = NameOf(names.routes, v.Int(ride::kRroute));
    row.type = NameOf(names.types, v.Int(ride::kRtype));
    row.bike = NameOf(names.bikes, v.Int(ride::kRbike));
    row.kept = shelf && shelf->Has(key);
    rows.push_back(std::move(row));
  }
  // A start hour of 12 comes first in its half of the day.
  auto order = [](const RideRow& a) { return std::tuple(a.serial, a.amPm == 'P', a.startHour % 12); };
  std::stable_sort(rows.begin(), rows.end(), [&](const RideRow& a, const RideRow& b) {
    const auto ka = order(a), kb = order(b);
    if (ka != kb) return ka > kb;
    return a.record > b.record;
  });
  return rows;
}

std::string RideHeading(const RideRow& row) {
  char text[160];
  std::snprintf(text, sizeof text, "%s %2d %cM  %.2f mi  %s  %.1f mph  %s  %s  %s",
                services::SerialToDate(row.serial).c_str(), row.startHour, row.amPm, row.miles,
                ridestudy::ClockText(row.rideSeconds).c_str(), row.mph, row.route.c_str(),
                row.type.c_str(), row.bike.c_str());
  return text;
}

}  // namespace mainlog
