#pragma once
// The fields the ride and goals forms work out for the rider as they type: average speed
// and weekday of a ride (records/ride_arithmetic.h), the year's mileage total and average
// speed goal.
#include "forms/forms.h"

namespace mainlog {

// Ride form field numbers the session computes from or into.
namespace ride {
constexpr int kDate = 1, kHours = 3, kMinutes = 4, kSeconds = 5, kMiles = 11, kAvgSpeed = 15,
              kWeekday = 67;
constexpr int kDayRow = 10, kDayColumn = 10;  // where the day's name is written
}  // namespace ride

// Writes the day's name at row 10, column 10 in the current colour; the cursor stays.
void ShowDayName(int weekday);

// The hook of the form loop after field f was left (nothing outside RIDE and GOALS, and
// nothing while criteria are entered).
void ComputeFields(forms::FormSession& s, int f);

}  // namespace mainlog
