#pragma once
// Figures of an activity worked out from its track points, for what the file's own
// summary does not state.
#include "import/activity.h"
#include "ridestudy/geo.h"

namespace rideimport {

// Metres along the points: the device's distance where the points carry it, else the
// great-circle distance between successive positions.
std::optional<double> TrackDistance(const std::vector<TrackPoint>& points);
// Metres between two successive points, by the device's distance or else their positions.
std::optional<double> SegmentDistance(const TrackPoint& a, const TrackPoint& b);
// Great-circle distance in metres between two positions in degrees (the ride study's).
using ridestudy::Haversine;

// Fills every unset figure that the points can give; what the file stated is kept.
void CompleteFromPoints(Activity& a);

// One activity of several parts of one ride (the tracks of a GPX file): distance, times and
// climbing summed over the parts, the time with stops from the first point to the last.
Activity JoinTracks(std::vector<Activity> parts);

}  // namespace rideimport
