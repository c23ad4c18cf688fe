#pragma once
// The fields the ride and goals forms work out for the rider as they type: average speed
// and weekday of a ride (records/ride_arithmetic.h), the year's mileage total and average
// speed goal.
#include "forms/forms.h"
#include "records/installed.h"
#include "records/layout.h"

namespace mainlog {

// The ride form's fields the session computes from or into, by their numbers in the form.
constexpr int RideField(const records::Field& f) { return records::FieldNumber(records::ride::kLayout, f); }
constexpr int kRideDate = RideField(records::ride::kRdate), kRideHours = RideField(records::ride::kHours),
              kRideMinutes = RideField(records::ride::kMinutes), kRideSeconds = RideField(records::ride::kSeconds),
              kRideMiles = RideField(records::ride::kMiles), kRideAvgSpeed = RideField(records::ride::kAvgspeed),
              kRideWeekday = RideField(records::ride::kWeekday);
constexpr int kDayNameRow = 10, kDayNameColumn = 10;  // where the day's name is written

// Writes the day's name at row 10, column 10 in the current colour; the cursor stays.
void ShowDayName(int weekday);

// The hook of the form loop after field f was left (nothing outside RIDE and GOALS, and
// nothing while criteria are entered).
void ComputeFields(forms::FormSession& s, int f);

}  // namespace mainlog
