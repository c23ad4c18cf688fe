// The form loop: the moves from field to field and one visit of a field.
#include "forms/editor.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "console/keys.h"
#include "console/screen.h"
#include "console/tones.h"
#include "forms/cells.h"
#include "forms/form_definition.h"
#include "forms/record_file.h"
#include "forms/record_screen.h"
#include "forms/screen_chars.h"
#include "services/calendar.h"
#include "services/program.h"
#include "services/text.h"
#include "forms/search.h"

namespace forms {

using namespace console;

namespace {

// The field a move goes to by its own rule, whatever that field is.
int MoveTarget(const FormSession& s, int f, const EditExit& exit, int col) {
  const int n = FieldCount(s, 1);
  auto row = [&](int g) { return FieldWord(s, 1, g, dw::kRow); };
  auto first = [&](int g) { return FieldWord(s, 1, g, dw::kFirst); };
  auto last = [&](int g) { return FieldWord(s, 1, g, dw::kLast); };
  const int next = f < n ? f + 1 : 1;
  const int prev = f > 1 ? f - 1 : n;
  switch (exit.code) {
    case 1:
      if (exit.IsKey(ch::kEsc) || exit.key.empty()) return 0;
      return next;  // Enter, Tab, or a character typed past the end
    case scan::kRight: return next;
    case scan::kShiftTab:
    case scan::kLeft: return prev;
    case scan::kCtrlHome: return 1;
    case scan::kCtrlEnd: return n;
    case scan::kUp: {
      if (f == 1) return n;
      int g = f - 1;
      while (g >= 1 && row(g) == row(f)) --g;
      if (g < 1) return n;
      int start = g;
      while (start > 1 && row(start - 1) == row(g)) --start;
      int best = 0;
      for (int h = start; h <= g; ++h)
        if (last(h) >= col && (best == 0 || first(h) < first(best))) best = h;
      return best ? best : g;
    }
    case scan::kDown: {
      if (f == n) return 1;
      int g = f + 1;
      while (g <= n && row(g) == row(f)) ++g;
      if (g > n) return 1;
      int end = g;
      while (end < n && row(end + 1) == row(g)) ++end;
      int best = 0;
      for (int h = g; h <= end; ++h)
        if (first(h) <= col && (best == 0 || first(h) > first(best))) best = h;
      return best ? best : g;
    }
    case scan::kClick: {  // the field under the click; elsewhere the cursor stays
      const KeyEvent click = LastClick();
      for (int g = 1; g <= n; ++g)
        if (row(g) == click.clickRow && first(g) <= click.clickCol && click.clickCol <= last(g)) return g;
      return f;
    }
    default: return 0;
  }
}

bool CanEdit(const FormSession& s, int f) {
  return s.mode == EntryMode::kCriteria || FieldWord(s, 1, f, dw::kProtected) == 0;
}

bool AnyEditable(const FormSession& s) {
  for (int f = 1; f <= FieldCount(s, 1); ++f)
    if (CanEdit(s, f)) return true;
  return false;
}

bool MovesBackwards(const EditExit& exit) {
  return exit.code == scan::kShiftTab || exit.code == scan::kLeft || exit.code == scan::kUp ||
         exit.code == scan::kCtrlEnd;
}

}  // namespace

int NextField(const FormSession& s, int f, const EditExit& exit, int col) {
  const int target = MoveTarget(s, f, exit, col);
  if (target == 0 || CanEdit(s, target)) return target;
  // A protected field is passed over as the key goes on from it ...
  const int n = FieldCount(s, 1);
  std::vector<bool> seen(static_cast<size_t>(n) + 1, false);
  for (int g = target; g != 0 && !seen[static_cast<size_t>(g)];) {
    seen[static_cast<size_t>(g)] = true;
    g = MoveTarget(s, g, exit, col);
    if (g != 0 && CanEdit(s, g)) return g;
  }
  // ... and where that comes round again (Ctrl-End onto a protected last field), the
  // nearest field in the key's direction is taken. With none, the cursor stays.
  const bool back = MovesBackwards(exit);
  for (int k = 1, g = target; k < n; ++k) {
    g = back ? (g > 1 ? g - 1 : n) : (g < n ? g + 1 : 1);
    if (CanEdit(s, g)) return g;
  }
  return f;
}

Visit VisitField(FormSession& s, int f, const Visit& previous) {
  Visit v;
  FieldInfoData i = FieldInfo(s, f);
  if (i.lookup) {
    if (s.mode != EntryMode::kCriteria && !IsLookupMode(s.mode)) {
      s.rememberedMode = s.mode;
      s.mode = EntryMode::kLookup;
    }
  } else if (IsLookupMode(s.mode)) {
    s.mode = s.rememberedMode;
  }
  const bool criteria = s.mode == EntryMode::kCriteria;
  Locate(i.row, i.first);
  // Day-first dates take a range as well, so that a date typed into one is searched for.
  if (criteria && (IsNumberKind(i.displayType) || i.displayType == ft::kDate ||
                   i.displayType == ft::kDateDayFirst)) {
    v.exit = MatchRange(s, f, i.displayType, s.criteria);
    v.cursorColumn = CursorColumn();
    return v;
  }
  if (!criteria && FieldWord(s, 1, f, dw::kProtected) != 0) {
    if (!AnyEditable(s)) {
      // Nothing to pass on to: the field is not edited, but the keys still arrive.
      ShowCursor(true);
      const KeyEvent k = WaitKey();
      v.exit = k.IsExtended() ? EditExit{k.Code(), ""} : EditExit{1, k.bytes};
      v.cursorColumn = CursorColumn();
      return v;
    }
    v = previous;
    v.changed = false;
    if (v.exit.code == 0) v.exit = {1, std::string(1, static_cast<char>(ch::kEnter))};
    return v;
  }
  // The move from the field before happened by itself when it was typed full.
  v.exit = EditField(s, f, v.changed, MovedOnItsOwn(previous.exit));
  v.cursorColumn = CursorColumn();
  if (v.changed) s.formChanged = true;
  if (!criteria && s.computeFields) s.computeFields(s, f);
  if (i.lookup && v.changed && !criteria) StartLookupSearch(s, f);
  return v;
}

}  // namespace forms
