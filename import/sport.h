#pragma once
// Which activities are rides: from the words the files and archive lists use for a sport
// (TCX Sport, GPX type, an export's activity type) and from the FIT sport numbers.
#include <string>
#include <string_view>

#include "import/activity.h"

namespace rideimport {

struct SportOf {
  Sport sport = Sport::kUnstated;
  bool indoor = false;  // a ride on a trainer or in a virtual world
};

// "Ride", "Virtual Ride", "E-Bike Ride", "road_biking", "Biking", "cycling" ... are rides;
// an empty text states nothing; any other word is another sport.
SportOf SportOfText(std::string_view text);

// The FIT sport and sub-sport of a session or sport message.
SportOf SportOfFit(int sport, int subSport);
// A FIT sport's name for the rider ("running"), or "FIT sport N" for one without.
std::string FitSportName(int sport);

}  // namespace rideimport
