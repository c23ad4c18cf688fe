#include "ridestudy/geo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ridestudy {

double Haversine(double lat1, double lon1, double lat2, double lon2) {
  const double r = std::numbers::pi / 180;
  const double dlat = (lat2 - lat1) * r, dlon = (lon2 - lon1) * r;
  const double a = std::sin(dlat / 2) * std::sin(dlat / 2) +
                   std::cos(lat1 * r) * std::cos(lat2 * r) * std::sin(dlon / 2) * std::sin(dlon / 2);
  return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

}  // namespace ridestudy
