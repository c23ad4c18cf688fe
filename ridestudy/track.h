#pragma once
// A ride's recording as the study reads it: the samples in the units the devices use
// (seconds, metres, metres per second, UTC) and the laps the device marked. What the
// recording does not hold stays unset.
#include <optional>
#include <string>
#include <vector>

namespace ridestudy {

struct TrackSample {
  double time = 0;  // seconds since 1970-01-01 UTC
  std::optional<double> latitude, longitude;  // degrees
  std::optional<double> altitude;             // metres
  std::optional<double> distance;             // metres from the start, as the device counted
  std::optional<double> speed;                // metres per second
  std::optional<int> heartRate, cadence, power;
};

struct TrackLap {
  double start = 0;  // seconds since 1970-01-01 UTC
  std::optional<double> timerTime, elapsedTime;  // seconds
  std::optional<double> distance, ascent;        // metres
  std::optional<double> avgSpeed;                // metres per second
  std::optional<int> avgHeartRate, maxHeartRate, avgPower, maxPower, avgCadence;
};

struct Track {
  std::string device;  // the recording device, by its product name where known
  std::optional<double> start;        // seconds since 1970-01-01 UTC
  std::optional<double> timerTime;    // seconds the device's timer ran (moving)
  std::optional<double> elapsedTime;  // seconds from start to finish
  std::optional<double> distance;     // metres
  std::vector<TrackSample> samples;
  std::vector<TrackLap> laps;
};

}  // namespace ridestudy
