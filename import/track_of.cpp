#include "import/track_of.h"

namespace rideimport {

ridestudy::Track TrackOf(const Activity& a) {
  ridestudy::Track t;
  t.device = a.device;
  t.start = a.start;
  t.timerTime = a.timerTime;
  t.elapsedTime = a.elapsedTime;
  t.distance = a.distance;
  t.samples = a.points;
  t.laps = a.lapList;
  return t;
}

ridestudy::Track TrackOf(Activity&& a) {
  ridestudy::Track t;
  t.device = std::move(a.device);
  t.start = a.start;
  t.timerTime = a.timerTime;
  t.elapsedTime = a.elapsedTime;
  t.distance = a.distance;
  t.samples = std::move(a.points);
  t.laps = std::move(a.lapList);
  return t;
}

}  // namespace rideimport
