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
  // The start in seconds since 1970 UTC, where it is known (a recording read now, or a
  // ride whose kept recording the catalogue names).
  std::optional<double> startUtc = std::nullopt;
};

// Miles and ride time (or the time with stops) within 2 %, and the same start: the same
// hour in UTC when both starts are known there; when one is, the other's local date and
// hour within the widest zone offsets of it (a ride logged before, imported in another
// zone); when neither is, the same local date and hour.
bool SameRide(const RideKey& a, const RideKey& b);

}  // namespace rideimport
