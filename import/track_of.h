#pragma once
// An activity as the ride study reads it: its device, laps and samples.
#include "import/activity.h"
#include "ridestudy/track.h"

namespace rideimport {

ridestudy::Track TrackOf(const Activity& a);
// The same, taking the activity's points and laps instead of a copy.
ridestudy::Track TrackOf(Activity&& a);

}  // namespace rideimport
