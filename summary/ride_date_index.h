#pragma once
// The ride-date index (RDATE.NDX, one date a ride) as a summary's guide: a month's rides
// are found in its 64 KB instead of in the whole ride file.
#include <optional>
#include <string>
#include <vector>

#include "services/files.h"

namespace summary {

// The numbers of the rides dated first to last (deleted ones too), by the index; nothing
// when the index cannot be trusted to name every such ride: missing, damaged, of another
// number of rides than the ride file's rideCount, or older than the ride file (a session
// that ended before it wrote its indexes).
std::optional<std::vector<long>> RidesDatedWithin(const services::FolderNames& folder,
                                                  const std::string& ridePath, long rideCount,
                                                  int first, int last);

}  // namespace summary
