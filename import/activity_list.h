#pragma once
// The list of activities that a training site's export carries beside the recordings
// (activities.csv: activity id, date, name, type, ..., file name), looked up by a
// recording's path inside the archive.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rideimport {

struct ListedActivity {
  std::string name;  // the rider's name for it
  std::string type;  // "Ride", "Virtual Ride", "Run" ...
};

class ActivityList {
 public:
  // Reads the CSV (RFC 4180, a header row naming the columns); a list without the columns
  // of a file name stays empty.
  static ActivityList Parse(std::string_view csv);
  // The entry of a recording at path inside the archive ("activities/123.fit.gz"), matched
  // whole or by its file name.
  std::optional<ListedActivity> Find(std::string_view path) const;
  bool empty() const { return byPath_.empty(); }

 private:
  std::map<std::string, ListedActivity> byPath_, byName_;
};

}  // namespace rideimport
