#pragma once
// One activity of a recording (a bike computer's FIT file, a TCX or GPX file) in the units
// the files use: seconds, metres, metres per second, UTC. What a file does not hold stays
// unset, so that the ride made of it leaves that field empty.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ridestudy/track.h"

namespace rideimport {

// A point of the track and a lap the device marked, as the study keeps them.
using TrackPoint = ridestudy::TrackSample;
using Lap = ridestudy::TrackLap;

// What the recording (or the archive's list) says the activity was.
enum class Sport { kUnstated, kRide, kOther };

struct Activity {
  Sport sport = Sport::kUnstated;
  std::string sportName;  // as the file names it, for the message about a passed-over one
  std::string name;       // the rider's own name for it, when the file carries one
  std::optional<double> start;        // seconds since 1970-01-01 UTC
  std::optional<double> timerTime;    // seconds the device's timer ran
  std::optional<double> elapsedTime;  // seconds from start to finish
  std::optional<double> distance;     // metres
  std::optional<double> avgSpeed, maxSpeed;
  std::optional<double> ascent, descent;  // metres
  std::optional<double> highPoint;        // metres
  std::optional<int> avgHeartRate, maxHeartRate;
  std::optional<int> avgCadence, maxCadence;
  std::optional<int> avgPower, maxPower;
  std::optional<int> calories;
  std::optional<double> work;  // joules
  std::optional<int> laps;
  std::optional<bool> indoor;
  std::string device;  // who recorded it, as the file names it
  std::vector<TrackPoint> points;
  std::vector<Lap> lapList;  // each lap's figures as the recording states them
};

// A recording read whole, or why it could not be.
struct Recording {
  std::vector<Activity> activities;
  std::string error;  // empty when read
  // What was wrong with a file that still gave its activities (cut short, a wrong CRC).
  std::string warning;
  // A file read whole that is no recording of an activity ("a course", "settings", "a
  // route"): passed over, never stored and never failed.
  std::string otherKind;
};

}  // namespace rideimport
