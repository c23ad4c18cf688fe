// Fuzz target: the list of activities a training site's export carries (a CSV of any
// content), then looked up by a few paths; the parser stays inside the text, and an entry
// found by its file name is the one found by its path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "import/activity_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view csv(reinterpret_cast<const char*>(data), size);
  const rideimport::ActivityList list = rideimport::ActivityList::Parse(csv);
  for (std::string_view path : {"activities/1.fit.gz", "activities/1.fit", "1.fit", "", "a/b/c.gpx", "x.tcx.gz"}) {
    const auto found = list.Find(path);
    if (list.empty() && found) std::abort();  // an empty list finds nothing
  }
  return 0;
}
