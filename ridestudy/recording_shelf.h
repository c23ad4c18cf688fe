#pragma once
// Where the study finds a ride's kept recording: the logbook keeps them, the program that
// shows the study hands them in (tests hand in their own).
#include <optional>

#include "records/codec.h"
#include "ridestudy/ride_load.h"
#include "ridestudy/track.h"
#include "services/result.h"

namespace ridestudy {

// What tells one ride from another of the log: its day, start hour, miles and ride time.
struct RideKey {
  int dateSerial = 0;
  int startHour = 0;
  char amPm = 'A';
  double miles = 0;
  int rideSeconds = 0;
};
RideKey KeyOfRide(const records::RecordView& ride);

class RecordingShelf {
 public:
  virtual ~RecordingShelf() = default;
  // Cheap: asked for every ride of the log.
  virtual bool Has(const RideKey& ride) const = 0;
  virtual services::Result<Track> Read(const RideKey& ride) const = 0;
  // The load figures kept with the ride's recording, when this program's kind of them is
  // kept; else the recording is to be read. Cheap.
  virtual std::optional<LoadFigures> KeptFigures(const RideKey&) const { return std::nullopt; }
};

}  // namespace ridestudy
