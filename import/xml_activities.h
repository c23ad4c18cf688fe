#pragma once
// The activities of the XML recordings: TCX (training software, bike computers) with one
// activity per Activity element, and GPX (phones, any GPS) with one per track.
#include <string_view>

#include "import/activity.h"

namespace rideimport {

Recording ReadTcx(std::string_view text);
Recording ReadGpx(std::string_view text);

}  // namespace rideimport
