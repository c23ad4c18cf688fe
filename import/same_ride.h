#pragma once
// When two rides are the same ride: the test that keeps an import from logging a ride twice
// and that finds a ride's kept recording.
#include <optional>

namespace rideimport {

struct RideKey {
  int date = 0, startHour = 0;  // the log's day serial; the start hour 1..12 with amPm
  char amPm = 'A';
  double miles = 0;
  int rideSeconds = 0, elapsedMinutes = -1;  // -1: no time with stops stated
};

// Date and start hour equal, miles and ride time (or the time with stops) within 2 %.
bool SameRide(const RideKey& a, const RideKey& b);

}  // namespace rideimport
