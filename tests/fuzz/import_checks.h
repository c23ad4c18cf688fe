#pragma once
// What every import fuzz target checks of a recording read from any bytes: an error and no
// activity, or activities that become rides without undefined behaviour.
#include <cstdlib>

#include "import/activity.h"
#include "import/ride_entry.h"

inline void CheckRecording(const rideimport::Recording& r) {
  if (!r.error.empty() && !r.activities.empty()) std::abort();  // nothing of a damaged file
  const auto zones = rideimport::ZonesOf(160, 190);
  for (const auto& a : r.activities) {
    const rideimport::RideEntry e = rideimport::MakeRideEntry(a, "fuzz", zones);
    if (e.hours < 0 || e.minutes < 0 || e.minutes > 59 || e.seconds < 0 || e.seconds > 59) std::abort();
    if (!e.date.empty() && (e.startHour < 1 || e.startHour > 12)) std::abort();
  }
}
