#pragma once
// Text of the recordings (activity names, devices) in the ride file's code page: each
// character it lacks stored as its nearest ("–" as "-", "“" as '"', "ł" as "l"), '?'
// only where nothing is near.
#include <string>
#include <string_view>

namespace rideimport {

// UTF-8 to code page 437 bytes.
std::string NearestCp437(std::string_view utf8);

}  // namespace rideimport
