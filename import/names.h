#pragma once
// File names as the import meets them: inside archives and folders, in any case.
#include <string>
#include <string_view>

namespace rideimport {

// The last part of a path ("activities/1.fit.gz" -> "1.fit.gz").
std::string_view FileNameOf(std::string_view path);
// ASCII letters in lower case; every other byte stays.
std::string LowerCase(std::string_view text);

}  // namespace rideimport
