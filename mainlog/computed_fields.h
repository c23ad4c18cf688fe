#pragma once
// The fields the ride and goals forms work out for the rider: average speed and weekday
// of a ride, the year's mileage total and average speed goal.
#include <string>

#include "forms/forms.h"

namespace mainlog {

// Ride form field numbers the session computes from or into.
namespace ride {
constexpr int kDate = 1, kHours = 3, kMinutes = 4, kSeconds = 5, kMiles = 11, kAvgSpeed = 15,
              kWeekday = 67;
constexpr int kDayRow = 10, kDayColumn = 10;  // where the day's name is written
}  // namespace ride

// Average speed in mph of a ride time and distance; 0 when the time is 0.
double AverageSpeed(double hours, double minutes, double seconds, double miles);
// Weekday 1 (Sunday) to 7 (Saturday) of a date text MM-DD-YYYY, read with its full year;
// 0 for an empty or impossible date.
int RideWeekday(const std::string& dateText);
// The ten characters shown beside the date: "-" and the day's name blank-padded, or ten
// blanks for weekday 0 (no date, no name).
std::string DayNameText(int weekday);

// Writes the day's name at row 10, column 10 in the current colour; the cursor stays.
void ShowDayName(int weekday);

// The hook of the form loop after field f was left (nothing outside RIDE and GOALS, and
// nothing while criteria are entered).
void ComputeFields(forms::FormSession& s, int f);

}  // namespace mainlog
