#pragma once
// The ride file of the logbook as the import sees it: the rides already logged (to know a
// ride met before), the rider's heart zones, and rides appended through the forms engine
// with the weekday, average speed and index keys a typed ride gets. The only part of the
// import that knows the forms engine's session.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "import/kept_recordings.h"
#include "import/ride_entry.h"
#include "import/same_ride.h"
#include "services/result.h"

namespace rideimport {

// The ride a catalogue of kept recordings knows by these figures.
RideRef RefOf(const RideKey& k);

class RideStore {
 public:
  RideStore();
  ~RideStore();
  RideStore(const RideStore&) = delete;
  RideStore& operator=(const RideStore&) = delete;

  // Opens RIDE with its indexes in the current directory; the kept recordings, where there
  // are any, give the logged rides their starts in UTC.
  services::Result<void> Open(const KeptRecordings* kept);
  // Saves the indexes and pushes the records to the disk; the ride file is then settled.
  void Close();

  // The zones of the personal data (SYSTEM), when it holds a threshold or maximum rate.
  std::optional<HeartZones> Zones() const { return zones_; }
  // The ride already in the file that e is (typed, or imported before, or earlier in this
  // run), if any; valid until the next Append.
  const RideKey* Logged(const RideEntry& e) const;
  // Records that can still be added before the file is full.
  int Room() const;
  // Appends the rides in turn; how many were written (fewer only when a write failed and
  // the error trap has said so).
  size_t Append(const std::vector<RideEntry>& rides);
  // Why the last append stopped short.
  const std::string& WriteFailure() const { return writeFailure_; }

  using Key = RideKey;
  static Key KeyOf(const RideEntry& e);

 private:
  struct Session;
  std::unique_ptr<Session> s_;
  std::vector<Key> logged_;
  std::optional<HeartZones> zones_;
  std::string writeFailure_;
  // The bike of that name (without regard to case), added to the bike file when the log
  // has none; its record number.
  services::Result<int> BikeNumber(const std::string& name);

  std::vector<std::string> existing_;  // the logbook's files before Open
  std::map<std::string, int> bikes_;   // record numbers by name, in small letters
  int commuteType_ = 0;                // the ride type "Commute" of MISC, 0 when it has none
  std::map<std::string, int> rideTypes_;  // MISC's ride types by name, small letters, no training mark
  int TypeOf(const RideEntry& e) const;
  bool added_ = false;
};

}  // namespace rideimport
