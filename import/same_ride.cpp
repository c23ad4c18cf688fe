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

}  // namespace

bool SameRide(const RideKey& a, const RideKey& b) {
  if (a.date != b.date || a.startHour != b.startHour || a.amPm != b.amPm) return false;
  if (!Near(a.miles, b.miles)) return false;
  if (Near(a.rideSeconds, b.rideSeconds)) return true;
  // The same ride from a file without a timer: its time with stops matches instead.
  if (a.elapsedMinutes >= 0 && Near(a.elapsedMinutes, b.rideSeconds / 60.0)) return true;
  if (b.elapsedMinutes >= 0 && Near(b.elapsedMinutes, a.rideSeconds / 60.0)) return true;
  return false;
}

}  // namespace rideimport
