#pragma once
// The activities of the XML recordings: TCX (training software, bike computers) with one
// activity per Activity element, and GPX (phones, any GPS) with one per track.
#include <span>
#include <string_view>

#include "import/activity.h"

namespace rideimport {

Recording ReadTcx(std::string_view text);
Recording ReadGpx(std::string_view text);
// The same, parsed in the buffer itself, which they change: no copy of a long recording.
Recording ReadTcxInPlace(std::span<char> text);
Recording ReadGpxInPlace(std::span<char> text);

}  // namespace rideimport
