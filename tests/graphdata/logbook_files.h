#pragma once
// Record files and summary lines for the graph compiler's tests, written byte by byte from
// their layouts (positions 1-based, the status byte at 1, as the layouts are told).
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "records/codec.h"

namespace graphtest {

inline uint8_t* At(std::string& r, int position) {
  return reinterpret_cast<uint8_t*>(r.data()) + position - 1;
}

inline void PutInt(std::string& r, int position, int v) {
  records::EncodeInt16(At(r, position), static_cast<int16_t>(v));
}

inline void PutSingle(std::string& r, int position, float v) {
  records::EncodeSingle(At(r, position), v);
}

// RIDE.DAT: date serial at 2, route at 18, miles at 20, average speed at 29, average power
// at 127.
inline std::string Ride(int serial, int route, float speed, int power = 0, bool deleted = false,
                        float miles = 0) {
  std::string r(280, '\0');
  r[0] = deleted ? '!' : ' ';
  PutInt(r, 2, serial);
  PutInt(r, 18, route);
  PutSingle(r, 20, miles);
  PutSingle(r, 29, speed);
  PutInt(r, 127, power);
  return r;
}

// GOALS.DAT: the year as text at 2-5; month m's mileage at 6m, its speed at 6m + 2.
inline std::string Goals(int year, const std::array<int, 12>& miles,
                         const std::array<float, 12>& speeds, bool deleted = false) {
  std::string r(85, '\0');
  r[0] = deleted ? '!' : ' ';
  std::string y = std::to_string(year);
  std::memcpy(r.data() + 1, y.data(), 4);
  for (int m = 1; m <= 12; ++m) {
    PutInt(r, 6 * m, miles[static_cast<size_t>(m - 1)]);
    PutSingle(r, 6 * m + 2, speeds[static_cast<size_t>(m - 1)]);
  }
  return r;
}

// ROUTE.DAT: the name at 2-16.
inline std::string Route(const std::string& name) {
  std::string r(425, '\0');
  r[0] = ' ';
  std::string n = name;
  n.resize(15, ' ');
  std::memcpy(r.data() + 1, n.data(), 15);
  return r;
}

// A total line of a summary file: the label in 1-24, rides 26-29, miles 33-40, training
// rides 45-48, training miles 52-59, training hours 63-69, the speed 74-79.
inline std::string TotalLine(const std::string& label, int rides, double miles, double speed) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%-24.24s %4d   %8.2f    %4d   %8.2f   %7.2f    %6.3f",
                label.c_str(), rides, miles, rides, miles, speed > 0 ? miles / speed : 0.0,
                speed);
  return buf;
}

// The goals line: the mileage in 33-40, the speed in 74-79.
inline std::string GoalLine(double miles, double speed) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%-24.24s        %8.2f%33s%6.3f", "Goals", miles, "", speed);
  return buf;
}

// A summary file: header lines, the lines given, a closing dash line and the blank line.
inline std::string SummaryText(const std::vector<std::string>& lines) {
  std::string text = std::string(39, '<') + std::string(39, '>') + "\r\n\r\n";
  for (const std::string& l : lines) text += l + "\r\n";
  text += std::string(20, '-') + "\r\n\r\n";
  return text;
}

}  // namespace graphtest
