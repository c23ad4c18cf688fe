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

void GoalFields(forms::FormSession& s, int f) {
  if (f % 2 == 0) {
    double total = 0;
    for (int g = 2; g <= 24; g += 2) total += ShownValue(s, g);
    Show(s, 26, total, forms::ft::kSingle);
  } else if (f >= 3) {
    double sum = 0;
    int n = 0;
    for (int g = 3; g <= 25; g += 2) {
      double v = ShownValue(s, g);
      if (v != 0) sum += v, ++n;
    }
    Show(s, 27, n ? sum / n : 0.0, forms::ft::kSingle);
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
