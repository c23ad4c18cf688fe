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
  int startHour = 0;  // 1..12
  char amPm = 'A';
  int hours = 0, minutes = 0, seconds = 0;
  int elapsedHours = 0, elapsedMinutes = 0;
  bool haveElapsed = false;
  std::optional<double> miles, maxSpeed;
  std::optional<int> climbed, descent, highPoint;  // feet
  std::optional<int> avgHr, maxHr, cadence, maxCadence, avgPower, maxPower, calories, laps;
  std::optional<std::array<int, 3>> zoneSeconds;  // easy, aerobic, hard
  std::optional<bool> indoor;
  std::string fileNote, deviceNote;  // UTF-8; the notes keep what their width holds
};

// The ride of an activity, or an empty date text when its start cannot be a log date.
RideEntry MakeRideEntry(const Activity& a, const std::string& fileName,
                        const std::optional<HeartZones>& zones);

// Seconds in each zone, from the heart rate of successive points.
std::optional<std::array<int, 3>> ZoneSeconds(const std::vector<TrackPoint>& pts, const HeartZones& z);

}  // namespace rideimport
