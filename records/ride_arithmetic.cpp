#include "records/ride_arithmetic.h"

#include <cmath>

#include "records/installed.h"
#include "services/calendar.h"

namespace records {
namespace {

constexpr const char* kDayNames =
    "-Sunday   -Monday   -Tuesday  -Wednesday-Thursday -Friday   -Saturday ";

}  // namespace

double AverageSpeed(double h, double m, double sec, double miles) {
  if (h + m + sec == 0) return 0;
  const double hours = h + (m * 60 + sec) / 3600;
  return hours == 0 ? 0 : miles / hours;
}

int WeekdayOfSerial(int serial) {
  if (serial < services::kFirstSerial) return 0;  // no date, or none the calendar knows
  // The serial counts whole days from 01-01-1980, a Tuesday: serial 1 gives 3.
  return ((serial + 1) % 7 + 7) % 7 + 1;
}

int RideWeekday(const std::string& dateText) {
  // The full four-digit year of the text is used, so rides of any year the field can hold
  // get their day.
  if (dateText.find("  ") != std::string::npos) return 0;
  const int serial = services::DateToSerial(dateText);
  if (serial == services::kNotADate || serial < services::kFirstSerial ||
      services::SerialToDate(static_cast<services::DaySerial>(serial)) != dateText)
    return 0;
  return WeekdayOfSerial(serial);
}

std::string DayNameText(int weekday) {
  if (weekday < 1 || weekday > 7) return std::string(10, ' ');
  return std::string(kDayNames + (weekday - 1) * 10, 10);
}

void ComputeRideFields(const MutableRecord& r) {
  const RecordView v = r.View();
  const double speed = AverageSpeed(v.Int(ride::kHours), v.Int(ride::kMinutes), v.Int(ride::kSeconds),
                                    v.Single(ride::kMiles));
  r.SetSingle(ride::kAvgspeed, std::round(speed * 10) / 10);
  r.SetInt(ride::kWeekday, WeekdayOfSerial(v.Int(ride::kRdate)));
}

}  // namespace records
