#pragma once
// The logbook's kept recordings, as the ride study asks for them.
#include <memory>

#include "ridestudy/recording_shelf.h"

namespace rideimport {

// The current directory's; null when none can be read (the study goes on without them).
std::unique_ptr<ridestudy::RecordingShelf> OpenKeptShelf();

}  // namespace rideimport
