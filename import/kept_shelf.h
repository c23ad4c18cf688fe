#pragma once
// The logbook's kept recordings, as the ride study asks for them.
#include <memory>

#include "ridestudy/recording_shelf.h"
#include "services/result.h"

namespace rideimport {

// The current directory's; null when nothing is kept. A catalogue that cannot be read fails
// (the caller says so and may go on without the recordings).
services::Result<std::unique_ptr<ridestudy::RecordingShelf>> OpenKeptShelf();

}  // namespace rideimport
