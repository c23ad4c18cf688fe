#include "import/sport.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "import/fit_names.h"

namespace rideimport {
namespace {

bool Has(const std::string& text, std::string_view word) { return text.find(word) != std::string::npos; }

}  // namespace

SportOf SportOfText(std::string_view text) {
  std::string t;
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c))) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t.empty()) return {};
  // Strava's GPX files give the type as its number: 1 a ride, 17 a virtual ride.
  if (t == "1") return {Sport::kRide, false};
  if (t == "17") return {Sport::kRide, true};
  const bool ride = Has(t, "ride") || Has(t, "bik") || Has(t, "cycl") || Has(t, "velomobile") ||
                    Has(t, "spin");
  if (!ride || Has(t, "motor")) return {Sport::kOther, false};
  const bool indoor = Has(t, "virtual") || Has(t, "indoor") || Has(t, "trainer") || Has(t, "spin");
  return {Sport::kRide, indoor};
}

SportOf SportOfFit(int sport, int subSport) {
  // Sub-sports of a ride on a trainer: spin, indoor cycling, virtual activity, indoor
  // hand cycling.
  const bool indoor = subSport == 5 || subSport == 6 || subSport == 58 || subSport == 88;
  switch (sport) {
    case 2:   // cycling
    case 21:  // e-biking
      return {Sport::kRide, indoor};
    case 4:  // fitness equipment: a ride only on a bike trainer
      return indoor ? SportOf{Sport::kRide, true} : SportOf{Sport::kOther, false};
    case 0:  // generic
    case 254:
      return indoor ? SportOf{Sport::kRide, true} : SportOf{};
    default: return {Sport::kOther, false};
  }
}

}  // namespace rideimport

namespace rideimport {

std::string FitSportName(int sport) {
  if (const char* name = fit::SportName(sport)) return name;
  return "FIT sport " + std::to_string(sport);
}

}  // namespace rideimport
