#pragma once
// An activity as a ride of the log: the ride form's fields in the form's units (miles,
// mph, feet, h:m:s, the start hour in the local time zone).
#include <array>
#include <optional>
#include <string>

#include "import/activity.h"

namespace rideimport {

// The rider's heart zones from the personal data: easy below aerobicFrom, aerobic below
// hardFrom, hard from there up.
struct HeartZones {
  int aerobicFrom = 0, hardFrom = 0;
};
// Zones of a threshold heart rate, or failing it of a maximum (threshold taken as 90 % of
// it); none when the personal data holds neither.
std::optional<HeartZones> ZonesOf(int thresholdHr, int maxHr);

struct RideEntry {
  std::string date;  // MM-DD-YYYY
  std::optional<double> startUtc;  // seconds since 1970 UTC
  int startHour = 0;  // 1..12
  char amPm = 'A';
  int hours = 0, minutes = 0, seconds = 0;
  int elapsedHours = 0, elapsedMinutes = 0;
  bool haveElapsed = false;
  std::optional<double> miles, maxSpeed;
  std::optional<int> climbed, descent, highPoint;  // feet
  std::optional<int> avgHr, maxHr, cadence, maxCadence, avgPower, maxPower, calories, laps;
  std::optional<int> kilojoules;
  std::optional<std::array<int, 3>> zoneSeconds;  // easy, aerobic, hard
  std::optional<bool> indoor;
  std::string bike;      // the bike by its name, from an export's list
  bool commute = false;  // the export's list calls it a commute
  std::string rideType;  // the kind of ride the export's list gives ("Gravel Ride", "Virtual Ride")
  // UTF-8, a line each; the notes keep what their width holds. The rider's name for the
  // ride (from the recording or the archive's list) comes first when there is one.
  std::array<std::string, 3> notes;
  // What of the activity the ride could not take, to be told beside it; empty when nothing.
  std::string told;
  // Why the activity cannot be a ride of the log (its start is no log date, it lasts
  // longer than the form holds); empty when it can.
  std::string refused;
};

// The ride of an activity; refused says when it cannot be one.
RideEntry MakeRideEntry(const Activity& a, const std::string& fileName,
                        const std::optional<HeartZones>& zones);

// Seconds in each zone, from the heart rate of successive points.
std::optional<std::array<int, 3>> ZoneSeconds(const std::vector<TrackPoint>& pts, const HeartZones& z);

}  // namespace rideimport
