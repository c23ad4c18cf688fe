#include "import/same_ride.h"

#include <algorithm>
#include <cmath>

namespace rideimport {
namespace {

// The same ride, as the README and the manual say: miles and time within 2 %. Nothing more
// is allowed for the rounding of short rides, so that two short rides an hour apart stay two.
constexpr double kSameShare = 0.02;

bool Near(double a, double b) {
  // The margin of a float's last digit, so that a share of exactly 2 % is within it.
  return std::fabs(a - b) <= kSameShare * std::max(std::fabs(a), std::fabs(b)) * (1 + 1e-6);
}

// The zones of the world lie from 12 hours behind UTC to 14 ahead.
constexpr int kWestmostOffset = -12, kEastmostOffset = 14;
constexpr double kLogEpoch = 315532800;  // 1980-01-01 00:00 UTC, the day before serial 1

// Hours from the log's epoch to the start hour: of the local date and hour, or of UTC.
long LocalHour(const RideKey& k) {
  return (k.date - 1) * 24L + k.startHour % 12 + (k.amPm == 'P' ? 12 : 0);
}
long UtcHour(double utc) { return static_cast<long>(std::floor((utc - kLogEpoch) / 3600)); }

bool SameStart(const RideKey& a, const RideKey& b) {
  if (a.startUtc && b.startUtc) return UtcHour(*a.startUtc) == UtcHour(*b.startUtc);
  if (a.startUtc || b.startUtc) {
    const RideKey& known = a.startUtc ? a : b;
    const long offset = LocalHour(a.startUtc ? b : a) - UtcHour(*known.startUtc);
    return offset >= kWestmostOffset && offset <= kEastmostOffset;
  }
  return a.date == b.date && a.startHour == b.startHour && a.amPm == b.amPm;
}

}  // namespace

bool SameRide(const RideKey& a, const RideKey& b) {
  if (!SameStart(a, b)) return false;
  if (!Near(a.miles, b.miles)) return false;
  if (Near(a.rideSeconds, b.rideSeconds)) return true;
  // The same ride from a file without a timer: its time with stops matches instead.
  if (a.elapsedMinutes >= 0 && Near(a.elapsedMinutes, b.rideSeconds / 60.0)) return true;
  if (b.elapsedMinutes >= 0 && Near(b.elapsedMinutes, a.rideSeconds / 60.0)) return true;
  return false;
}

}  // namespace rideimport
