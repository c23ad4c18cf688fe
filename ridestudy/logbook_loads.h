#pragma once
// The loads of every ride of the log, and the fitness and fatigue they make.
#include <vector>

#include "records/record_file.h"
#include "ridestudy/fitness.h"
#include "ridestudy/recording_shelf.h"
#include "ridestudy/ride_load.h"
#include "ridestudy/thresholds.h"

namespace ridestudy {

struct LoggedLoad {
  long record = 0;  // in RIDE.DAT
  int serial = 0;
  RideLoad load;
};

// One ride's load, from its kept recording where the shelf has one (its kept figures, else
// the recording read), else from its fields (shelf may be null: no recordings).
RideLoad LoadOfRide(const records::RecordView& ride, const Thresholds& thresholds,
                    const RecordingShelf* shelf);

// Every live ride with a date, in file order. A kept recording that cannot be read leaves
// its ride to its fields (shelf may be null: no recordings).
std::vector<LoggedLoad> LoadsOfRides(const records::FileView& rides, const Thresholds& thresholds,
                                     const RecordingShelf* shelf);

std::vector<DatedLoad> DatedLoads(const std::vector<LoggedLoad>& loads);

}  // namespace ridestudy
