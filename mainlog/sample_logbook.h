#pragma once
// The sample logbook: a rider's year and more of rides with bikes, routes, events, riders,
// goals and look-up lists, written through the forms engine so that every report, summary
// and chart has something to show. The same today gives the same bytes.
#include <string>

namespace mainlog {

// Writes the sample's record files and index files into the current directory, which
// holds the installed forms. today is MM-DD-YYYY; the rides end the day before it. Nothing
// is written when a record file of the sample already holds records. The number of rides
// written, 0 when the logbook was kept as it was.
int WriteSampleLogbook(const std::string& today);

}  // namespace mainlog
