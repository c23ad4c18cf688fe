#include "mainlog/menu_table.h"

namespace mainlog {
namespace {

// Row by row, columns 1 to 6.
constexpr const char* kBuiltIn[kMenuRows][6] = {
    {" File ", " Ride Reports ", " Misc Reports ", " Graphs ", " Special ", " Quit "},
    {"Ride File", "Quick List", "Bike List", "Mileage Goals", "Gear Calculator", ""},
    {"Bike File", "By Date", "Route List", "Miles Ridden", "Tire Pressure", ""},
    {"Route File", "By Type of Ride", "Events List", "Speed Goals", "", ""},
    {"Events File", "By Avg Speed", "Riders-Quick", "Avg Speed", "", ""},
    {"Riders File", "By Bike", "Riders-Complete", "Rides-Type of Ride", "", ""},
    {"Goals File", "By Grade", "Riders-Labels", "Rides-Grade", "", ""},
    {"Personal File", "By Route", "Goal List", "Rides-Bike", "", ""},
    {"Miscellaneous", "By Mileage", "Miscellaneous", "Rides-Avg Speed", "", ""},
    {"", "By Intervals", "Monthly Summary", "Rides-Target Heart Zone %", "", ""},
    {"", "By Avg Power", "Weekly Totals", "Rides-Day of Week", "", ""},
    {"", "By Heart Zone", "", "Rides-Power Output", "", ""},
    {"", "By Position", "", "Rides-Interval minutes", "", ""},
    {"", "By Draft %", "", "Miles vs Mileage Goal", "", ""},
    {"", "Specified Route", "", "Avg Speed vs Goal Speed", "", ""},
    {"", "Ride Forms", "", "Avg Speed for Route", "", ""},
    {"", "", "", "Avg Power for Route", "", ""},
    {"", "", "", "Fitness and Fatigue", "", ""},
};

}  // namespace

MenuTable MainMenuTable() {
  MenuTable t;  // not t{}: clang 14 crashes value-initialising nested arrays of strings
  for (int r = 0; r < kMenuRows; ++r)
    for (int c = 1; c < kMenuColumns; ++c) t[r][c] = kBuiltIn[r][c - 1];
  t[0][0] = std::string(1, '\xF0');
  return t;
}

const std::array<std::string, kMaxItems + 1>& RideReportKeys() {
  static const std::array<std::string, kMaxItems + 1> keys = {
      "",         "RIDEQUIK", "RIDEDATE", "RIDETYPE", "RIDESPED", "RIDEBIKE",
      "RIDEGRAD", "RIDEROUT", "RIDEMILE", "RIDEINIT", "RIDEPOWR", "RIDETHZ",
      "RIDERPOS", "RIDEDRFT", "RIDERTE2", "",         ""};
  return keys;
}

const std::array<std::string, kMaxItems + 1>& ListReportKeys() {
  static const std::array<std::string, kMaxItems + 1> keys = {
      "", "BIKE", "ROUTE", "EVENTS", "RIDERS1", "RIDERS2", "RIDERS3", "GOALS", "MISC", "RECAPGEN",
      "", "",     "",      "",       "",        "",        ""};
  return keys;
}

int ItemCount(const MenuTable& table, int column) {
  int n = 0;
  while (n < kMaxItems && !table[n + 1][column].empty()) ++n;
  return n;
}

}  // namespace mainlog
