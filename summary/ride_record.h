#pragma once
// The ride record (RIDE.DAT) as the summary reads it: 1-based byte positions, the status
// byte at 1, 16-bit little-endian integers and 4-byte reals.
#include <cstdint>
#include <cstring>

namespace summary {

namespace ride {
constexpr int kLength = 280;
constexpr int kDate = 2;
constexpr int kBike = 4;
constexpr int kHours = 6, kMinutes = 8, kSeconds = 10;
constexpr int kHourStarted = 12;
constexpr int kAfternoon = 14;  // "P" for afternoon
constexpr int kRideType = 15;
constexpr int kGrade = 17;
constexpr int kRoute = 18;
constexpr int kMiles = 20;
constexpr int kAverageSpeed = 29;
constexpr int kWeather1 = 39, kWeather2 = 41, kWeather3 = 43;
constexpr int kIntervalCount = 45, kIntervalLength = 47;
constexpr int kHeartZones = 53;  // three durations of three integers: hours, minutes, seconds
constexpr int kDayOfWeek = 279;
}  // namespace ride

inline int IntegerAt(const uint8_t* record, int position) {
  const uint8_t* p = record + position - 1;
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

inline double RealAt(const uint8_t* record, int position) {
  const uint8_t* p = record + position - 1;
  const uint32_t bits = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                        (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace summary
