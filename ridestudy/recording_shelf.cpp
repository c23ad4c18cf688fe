#include "ridestudy/recording_shelf.h"

#include "records/installed.h"

namespace ridestudy {

RideKey KeyOfRide(const records::RecordView& v) {
  namespace ride = records::ride;
  RideKey k;
  k.dateSerial = v.Int(ride::kRdate);
  k.startHour = v.Int(ride::kStarthr);
  const char c = v.Char(ride::kAmpm);
  k.amPm = c == 'P' || c == 'p' ? 'P' : 'A';
  k.miles = v.Single(ride::kMiles);
  k.rideSeconds = v.Int(ride::kHours) * 3600 + v.Int(ride::kMinutes) * 60 + v.Int(ride::kSeconds);
  return k;
}

}  // namespace ridestudy
