#pragma once
// A recording file read whole: FIT, TCX or GPX, told by its name's ending and, failing
// that, by its content.
#include <string>

#include "import/activity.h"

namespace rideimport {

Recording ReadRecordingFile(const std::string& path);

}  // namespace rideimport
