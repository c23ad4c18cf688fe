#include "mainlog/computed_fields.h"

#include "console/screen.h"
#include "console/tones.h"
#include "records/ride_arithmetic.h"

namespace mainlog {
namespace {

double ShownValue(const forms::FormSession& s, int f) {
  forms::FieldInfoData i = forms::FieldInfo(s, f);
  return forms::Val(forms::NumericText(i.row, i.first, i.last));
}

void Show(const forms::FormSession& s, int f, double value, int displayType) {
  if (!forms::ShowNumber(s, f, value, displayType)) {
    console::BeepError();
    console::BeepError();
  }
}

void RideFields(forms::FormSession& s, int f) {
  if (f == kRideHours || f == kRideMinutes || f == kRideSeconds || f == kRideMiles) {
    double v = records::AverageSpeed(ShownValue(s, kRideHours), ShownValue(s, kRideMinutes),
                            ShownValue(s, kRideSeconds), ShownValue(s, kRideMiles));
    Show(s, kRideAvgSpeed, v, forms::ft::kSingle);
  } else if (f == kRideDate) {
    forms::FieldInfoData i = forms::FieldInfo(s, kRideDate);
    const int w = records::RideWeekday(forms::FieldText(i.row, i.first, i.last));
    const int row = console::CursorRow(), col = console::CursorColumn();
    Show(s, kRideWeekday, w, forms::ft::kInteger);
    ShowDayName(w);
    console::Locate(row, col);
  }
}

namespace gf = records::goals;
constexpr int GoalField(const records::Field& f) { return records::FieldNumber(gf::kLayout, f); }

// Whether field f is one of the twelve mileage goals (speed: the speed goals), or the total
// (the average) worked out of them.
bool IsGoalsField(int f, bool speed) {
  if (f == GoalField(speed ? gf::kGaverage : gf::kGtotal)) return true;
  for (int m = 1; m <= 12; ++m)
    if (f == GoalField(speed ? gf::SpeedOf(m) : gf::MilesOf(m))) return true;
  return false;
}

// A mileage goal left: the year's total; a speed goal: the average of those not 0.
void GoalFields(forms::FormSession& s, int f) {
  if (IsGoalsField(f, false)) {
    double total = 0;
    for (int m = 1; m <= 12; ++m) total += ShownValue(s, GoalField(gf::MilesOf(m)));
    Show(s, GoalField(gf::kGtotal), total, forms::ft::kSingle);
  } else if (IsGoalsField(f, true)) {
    double sum = 0;
    int n = 0;
    for (int m = 1; m <= 12; ++m) {
      const double v = ShownValue(s, GoalField(gf::SpeedOf(m)));
      if (v != 0) sum += v, ++n;
    }
    Show(s, GoalField(gf::kGaverage), n ? sum / n : 0.0, forms::ft::kSingle);
  }
}

}  // namespace

void ShowDayName(int weekday) {
  const int row = console::CursorRow(), col = console::CursorColumn();
  console::Locate(kDayNameRow, kDayNameColumn);
  console::PrintColored(records::DayNameText(weekday), console::Screen().colour);
  console::Locate(row, col);
}

void ComputeFields(forms::FormSession& s, int f) {
  if (s.mode == forms::EntryMode::kCriteria) return;
  if (s.name == "RIDE") RideFields(s, f);
  else if (s.name == "GOALS") GoalFields(s, f);
}

}  // namespace mainlog
