#pragma once
// The list of activities that a training site's export carries beside the recordings
// (activities.csv: activity id, date, name, type, ..., file name), looked up by a
// recording's path inside the archive.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rideimport {

struct ListedActivity {
  std::string name;  // the rider's name for it
  std::string type;  // "Ride", "Virtual Ride", "Run" ...
  std::string gear;  // the bike, by the rider's name for it
  bool commute = false;
  std::string id, date, file;  // as the list gives them, to name an entry without its file
};

class ActivityList {
 public:
  // Reads the CSV (RFC 4180, a header row naming the columns); a list without the columns
  // of a file name stays empty.
  static ActivityList Parse(std::string_view csv);
  // The entry of a recording at path inside the archive ("activities/123.fit.gz"), matched
  // whole or by its file name.
  std::optional<ListedActivity> Find(std::string_view path) const;
  bool empty() const { return byPath_.empty() && withoutFile_.empty(); }
  // The entries whose file the archive does not hold (its name given), and those of no
  // file at all (entered by hand on the site), once the archive has been read.
  std::vector<ListedActivity> Unmatched(const std::set<std::string>& pathsSeen) const;
  const std::vector<ListedActivity>& WithoutFile() const { return withoutFile_; }

 private:
  std::map<std::string, ListedActivity> byPath_, byName_;
  std::vector<ListedActivity> withoutFile_;
};

}  // namespace rideimport
