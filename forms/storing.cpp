// Storing: the form on the screen into slot 1's record, its index keys, the write.
#include "forms/storing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "console/tones.h"
#include "forms/cells.h"
#include "forms/form_definition.h"
#include "forms/index.h"
#include "forms/record_file.h"
#include "forms/record_screen.h"
#include "services/calendar.h"

namespace forms {
namespace {

// Cell (f, 1) from the field's screen text t, by its display type.
void TakeFromScreen(FormSession& s, int f, int displayType, const std::string& t) {
  switch (displayType) {
    case ft::kText:
    case ft::kUpper:
    case ft::kTwoValue:
    case ft::kDigits: SetCellText(s, f, 1, t); break;
    case ft::kInteger: {
      double v = std::floor(Val(NumericTextOf(t)) + 0.5);
      SetCellInt(s, f, 1, static_cast<int>(std::clamp(v, -32768.0, 32767.0)));
      break;
    }
    case ft::kSingle: SetCellSingle(s, f, 1, Val(NumericTextOf(t))); break;
    case ft::kDouble:
    case ft::kMoney: SetCellDouble(s, f, 1, Val(NumericTextOf(t))); break;
    case ft::kDate:
    case ft::kDateDayFirst: {
      int v = records::kNoDate;
      if (t.find("  ") == std::string::npos) {
        std::string d = t;
        if (displayType == ft::kDateDayFirst && d.size() >= 5)
          d = d.substr(3, 2) + "-" + d.substr(0, 2) + d.substr(5);
        v = services::DateToSerial(d);
      }
      SetCellInt(s, f, 1, v);
      break;
    }
    case ft::kPhone:
    case ft::kSsn:
    case ft::kZip: SetCellText(s, f, 1, CompositeFromPicture(displayType, t)); break;
    default: break;
  }
}

}  // namespace

services::Result<void> StoreRecord(FormSession& s, int r) {
  using namespace console;
  std::vector<CellWord> saved(kCells);
  SaveBox(1, 1, 25, 80, saved);
  PaintBox(1, 1, 24, 80, 112);
  BeepNotice();
  Refresh();
  RestoreBox(1, 1, 25, 80, saved);

  if (s.record[1].empty()) return services::Fail("no record file is open to take the form");
  s.record[1][0] = ' ';
  const int n = FieldCount(s, 1);
  for (int f = 1; f <= n; ++f) {
    const FieldInfoData i = FieldInfo(s, f);
    const int type = FieldWord(s, 1, f, dw::kType);
    // A choice field is set when the choice is made; a look-up display field holds the
    // record number it shows, which its shown value must not overwrite.
    if (type != ft::kChoice && type != ft::kLookDisplay)
      TakeFromScreen(s, f, i.displayType, FieldText(i.row, i.first, i.last));
    if (FieldWord(s, 1, f, dw::kIndexed) != 0) UpdateIndexKey(s, f, r);
  }
  return WriteRecord(s, 1, r);
}

}  // namespace forms
