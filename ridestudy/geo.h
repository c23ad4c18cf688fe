#pragma once
// Distances on the earth between positions of a recording.
namespace ridestudy {

inline constexpr double kEarthRadius = 6371008.8;  // metres, the mean radius

// Great-circle distance in metres between two positions in degrees.
double Haversine(double lat1, double lon1, double lat2, double lon2);

}  // namespace ridestudy
