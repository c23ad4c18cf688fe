#pragma once
// What a ride's own fields give: its average speed and its weekday, worked out the same way
// for a ride typed into the form, imported from a recording or written by the sample.
#include <string>

#include "records/codec.h"

namespace records {

// Average speed in mph of a ride time and distance; 0 when the time is 0.
double AverageSpeed(double hours, double minutes, double seconds, double miles);
// Weekday 1 (Sunday) to 7 (Saturday) of a date text MM-DD-YYYY, read with its full year;
// 0 for an empty or impossible date.
int RideWeekday(const std::string& dateText);
// The same of a day serial; 0 for no date.
int WeekdayOfSerial(int serial);
// The ten characters shown beside the date: "-" and the day's name blank-padded, or ten
// blanks for weekday 0 (no date, no name).
std::string DayNameText(int weekday);

// A ride record's AVGSPEED (rounded to its one decimal, as the form shows it) and WEEKDAY
// from its ride time, miles and date.
void ComputeRideFields(const MutableRecord& ride);

}  // namespace records
