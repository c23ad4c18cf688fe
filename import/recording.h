#pragma once
// A recording read whole: FIT, TCX or GPX.
#include <cstdint>
#include <string>
#include <vector>

#include "import/activity.h"

namespace rideimport {

// format is "fit", "tcx" or "gpx" (sources.h: RecordingFormat).
Recording ReadRecording(const std::string& format, const std::vector<uint8_t>& bytes);
// The same, an XML recording parsed in bytes itself (which are changed): for a recording
// read only to be decoded.
Recording ReadRecordingInPlace(const std::string& format, std::vector<uint8_t>& bytes);

}  // namespace rideimport
