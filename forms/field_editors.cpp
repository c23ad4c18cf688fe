// The editors of a field by its display type: numbers with their ranges, dates and other
// composite fields, choice lists and two-value fields; F5 in a field.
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
#include "forms/pick_list_adapter.h"
#include "picklist/pick_list.h"

namespace forms {

using namespace console;

namespace {

ExitKeys KeysFor(int displayType) {
  ExitKeys keys = StandardExitKeys();
  int lo, hi;
  AllowedRange(displayType, lo, hi);
  SetAllowed(keys, lo, hi);
  return keys;
}

// The largest whole number of nines that field f shows, for the words of a refusal.
std::string WidestNumber(const FormSession& s, int f, const FieldInfoData& i) {
  const int w = i.last - i.first + 1, d = FieldWord(s, 1, f, dw::kDecimals);
  for (int digits = std::min(w, 15); digits >= 1; --digits) {
    const double v = std::pow(10.0, digits) - 1;
    if (!NumberPicture(v, w, d, i.displayType).empty())
      return services::Trim(NumberPicture(v, w, d, i.displayType));
  }
  return "0";
}

// Why a typed number is refused; empty when it is taken.
std::string Refusal(FormSession& s, int f, const FieldInfoData& i, double v) {
  if (i.displayType == ft::kInteger && (v > 32767 || v < -32768))
    return "This field takes whole numbers from -32768 to 32767.";
  const int w = i.last - i.first + 1;
  if (NumberPicture(v, w, FieldWord(s, 1, f, dw::kDecimals), i.displayType).empty())
    return "Too large for this field: it takes numbers up to " + WidestNumber(s, f, i) + ".";
  return s.fieldRange ? s.fieldRange(s, f, v) : std::string();
}

// The old value put back into a number field whose new one was refused.
void PutBack(const FieldInfoData& i, const std::string& before, bool& changed) {
  Locate(i.row, i.first);
  PrintColored(before, kKeepColour);
  changed = false;
}

// The last character typed into the field blanked, the cursor on its place.
void TakeBackLastCharacter(const FieldInfoData& i, bool& changed) {
  int x = i.last;
  while (x > i.first && ScreenChar(i.row, x) == ' ') --x;
  PutChar(i.row, x, ' ');
  Locate(i.row, x);
  changed = true;
}

// The number typed is checked when the field is left. A refused one keeps the cursor in the
// field: typing starts it again, Backspace takes back its last character, F5 blanks it, and
// Esc puts the old value back (still in the field: a second Esc goes on as Esc); Tab or
// Shift-Tab after the refusal was told puts the old value back and moves on.
EditExit EditNumber(FormSession& s, int f, const FieldInfoData& i, bool& changed,
                    bool confirmsMove) {
  const ExitKeys keys = KeysFor(i.displayType);
  const std::string before = FieldText(i.row, i.first, i.last);
  const std::string old = services::Trim(before);
  EditExit exit;
  bool told = false;
  Locate(i.row, i.first);
  for (;;) {
    bool c = false;
    EditLine(c, exit, keys, i.first, i.last, s.insertMode, confirmsMove);
    confirmsMove = false;
    if (c) changed = true;
    std::string nt = NumericText(i.row, i.first, i.last);
    const bool blank = nt.find_first_not_of(' ') == std::string::npos;
    const double v = Val(nt);
    const std::string refused = blank ? std::string() : Refusal(s, f, i, v);
    if (refused.empty()) {
      if (!blank) ShowNumber(s, f, v, i.displayType);
      if (told) ShowKeyLine(s);
      return exit;
    }
    const bool move = exit.IsKey(ch::kTab) || exit.code == scan::kShiftTab;
    if (exit.IsKey(ch::kEsc) || (told && move)) {
      PutBack(i, before, changed);
      if (told) ShowKeyLine(s);
      told = false;
      if (move) return exit;
      Locate(i.row, i.first);
      continue;
    }
    if (exit.code == scan::kF5) {
      BlankSpan(i.row, i.first, i.last);  // a blank number is always taken
      if (told) ShowKeyLine(s);
      return exit;
    }
    const std::string again = "  Type it again, or Esc for " + (old.empty() ? "no number." : old + ".");
    services::ShowMessage(refused + (refused.size() + again.size() <= 78 ? again : "  Type it again, or Esc."));
    told = true;
    // Help can be read with the value still typed; the field is checked again when left.
    if (exit.code == scan::kF1) return exit;
    Locate(i.row, i.first);
    const KeyEvent k = WaitKey();
    if (k.IsChar(ch::kBackspace)) {
      TakeBackLastCharacter(i, changed);
      continue;
    }
    // The key goes to the field as typed, ahead of any typed after it (a click keeps its cell).
    if (QueuedKeyCount() == 0) QueueTypedKey(k);
    else StuffKeys(k.bytes + QueuedKeys());
  }
}

EditExit EditComposite(FormSession& s, const FieldInfoData& i, bool& changed,
                       bool confirmsMove) {
  const ExitKeys keys = KeysFor(i.displayType);
  EditExit exit;
  const auto parts = CompositeParts(i.displayType, i.first);
  const bool date = IsDateKind(i.displayType);
  const std::string before = FieldText(i.row, i.first, i.last);
  bool told = false;
  for (;;) {
    Locate(i.row, i.first);
    EditParts(changed, exit, keys, parts, s.insertMode, s.formChanged, confirmsMove);
    if (!date) return exit;
    std::string t = FieldText(i.row, i.first, i.first + 9);
    int serial = CheckDate(t, i.displayType == ft::kDateDayFirst);
    if (serial == services::kNotADate) {
      if (exit.IsKey(ch::kEsc)) {
        // Esc gives the date shown before back and leaves the field for the next one; it
        // does not leave the form (a second Esc does).
        Locate(i.row, i.first);
        PrintColored(before, kKeepColour);
        changed = false;
        if (told) ShowKeyLine(s);
        return EditExit{1, std::string(1, static_cast<char>(ch::kTab))};
      }
      const std::string old = services::Trim(before);
      services::ShowMessage(services::Trim(t) + " is not a date.  Type it again, or Esc for " +
                            (old.empty() ? "no date." : old + "."));
      told = true;
      // Typed again from the first part; an Enter right after the year typed full only
      // confirms the date, as after any full field.
      confirmsMove = MovedOnItsOwn(exit);
      continue;
    }
    if (serial != records::kNoDate) {
      Locate(i.row, i.first);
      PrintColored(t, kKeepColour);
    }
    if (told) ShowKeyLine(s);
    return exit;
  }
}

const ChoiceList* ChoicesOf(const FormSession& s, int f) {
  for (const auto& c : s.choices)
    if (c.field == f) return &c;
  return nullptr;
}

// Where a choice list opens for field f: its top row and left column.
void ChoiceListPlace(const FieldInfoData& i, int count, int width, int& top, int& left) {
  top = i.row;
  if (count + i.row > 23 && i.row < 12) top = 12;
  left = i.last + 1;
  if (width + i.last + 6 > 80) left = 75 - width;
  left = std::max(1, left);
}

// The list of field f opened by key k: the entry chosen, or 0 after Esc.
int PickChoice(FormSession& s, int f, const FieldInfoData& i, const ChoiceList& list,
               const KeyEvent& k) {
  const int stored = CellInt(s, f, 1);
  int choice = 1;
  for (size_t e = 0; e < list.records.size(); ++e)
    if (list.records[e] == stored) choice = static_cast<int>(e) + 1;
  // The letter or digit that opened the list goes to it: the first entry it begins (past
  // a leading mark such as the "!" of a ride type of one's own).
  if (k.bytes.size() == 1 && std::isalnum(static_cast<unsigned char>(k.bytes[0]))) {
    for (size_t e = 0; e < list.texts.size(); ++e) {
      if (picklist::ItemStartsWith(services::Trim(list.texts[e]), k.Code())) {
        choice = static_cast<int>(e) + 1;
        break;
      }
    }
  }
  const int g = FieldWord(s, 1, f, dw::kLookField);
  const int width = std::max(1, FieldWord(s, i.slot, g, dw::kWidth));
  int top, left;
  ChoiceListPlace(i, static_cast<int>(list.texts.size()), width, top, left);
  std::vector<CellWord> saved(kCells);
  SaveBox(1, 1, 25, 80, saved);
  CellWord& marker = CellAt(i.row, i.first);
  marker = MakeCell(CellChar(marker), 248);
  Locate(top, left);
  const int key = pick_list_adapter::PickFromList(list.texts, choice, width, 24, s.colours);
  const int from = std::min(top, i.row);
  RestoreBox(from, 1, 25, 80, std::span<const CellWord>(saved).subspan((from - 1) * kCols));
  return key == ch::kEsc ? 0 : choice;
}

// Entry `choice` of field f's list into the field, and what follows from it.
void TakeChoice(FormSession& s, int f, const FieldInfoData& i, const ChoiceList& list,
                int choice, bool& changed) {
  const int record = list.records[choice - 1];
  if (record != CellInt(s, f, 1)) changed = true;
  SetCellInt(s, f, 1, record);
  std::string text = list.texts[choice - 1];
  text.resize(i.last - i.first + 1, ' ');
  Locate(i.row, i.first);
  PrintColored(text, kKeepColour);
  if (s.mode == EntryMode::kCriteria || s.mode == EntryMode::kSearching) {
    s.criteria.text[f] = "#";
    s.criteria.lower[f] = s.criteria.upper[f] = record;
  } else if (ReadRecord(s, i.slot, record)) {
    const int n = FieldCount(s, 1);
    for (int h = f + 1; h <= n && FieldWord(s, 1, h, dw::kType) != ft::kChoice; ++h)
      if (FieldSlot(s, h) == i.slot) ShowField(s, h, false);
  }
}

EditExit EditChoice(FormSession& s, int f, const FieldInfoData& i, bool& changed,
                    bool confirmsMove) {
  for (;;) {
    Locate(i.row, i.first);
    ShowCursor(true);
    const KeyEvent k = WaitKey();
    if (OnlyConfirmsMove(confirmsMove, k)) continue;
    if (k.IsExtended()) return EditExit{k.Code(), ""};
    // Esc and Tab pass the field by; Enter, the blank and other keys open the list.
    if (k.IsChar(ch::kEsc) || k.IsChar(ch::kTab)) return EditExit{1, k.bytes};
    const ChoiceList* list = ChoicesOf(s, f);
    if (!list || list->texts.empty()) {
      // Said once, where the entries are kept; a letter or the blank stays here, Enter moves on.
      services::ShowMessage(pick_list_adapter::EmptyListMessage(LookupName(s, f)));
      if (k.IsChar(ch::kEnter)) return EditExit{1, k.bytes};
      continue;
    }
    // Esc in the list takes nothing and stays on the field.
    const int choice = PickChoice(s, f, i, *list, k);
    if (choice == 0) continue;
    TakeChoice(s, f, i, *list, choice, changed);
    return EditExit{1, std::string(1, static_cast<char>(ch::kEnter))};
  }
}

EditExit EditTwoValue(FormSession& s, int f, const FieldInfoData& i, bool& changed,
                      bool confirmsMove) {
  const char v1 = static_cast<char>(FieldWord(s, 1, f, dw::kValue1));
  const char v2 = static_cast<char>(FieldWord(s, 1, f, dw::kValue2));
  EditExit exit;
  Locate(i.row, i.first);
  ShowCursor(true);
  // While criteria are entered an empty field stays empty until a value is typed or
  // flipped in: passing it makes no criterion.
  if (ScreenChar(i.row, i.first) == ' ' && s.mode != EntryMode::kCriteria)
    PutChar(i.row, i.first, v1);
  for (;;) {
    KeyEvent k = WaitKey();
    if (OnlyConfirmsMove(confirmsMove, k)) continue;
    if (k.IsExtended()) {
      exit.code = k.Code();
      return exit;
    }
    int c = k.Code();
    if (c >= 'a' && c <= 'z') c -= 32;
    if (c == static_cast<unsigned char>(v1) || c == static_cast<unsigned char>(v2)) {
      PutChar(i.row, i.first, static_cast<char>(c));
      changed = true;
      exit = {1, std::string(1, static_cast<char>(c))};
      return exit;
    }
    if (c == ' ') {
      PutChar(i.row, i.first, ScreenChar(i.row, i.first) == v1 ? v2 : v1);
      changed = true;
      continue;
    }
    if (c == ch::kEnter || c == ch::kEsc || c == ch::kTab) {
      exit = {1, k.bytes};
      return exit;
    }
  }
}

}  // namespace

EditExit EditField(FormSession& s, int f, bool& changed, bool confirmsMove) {
  changed = false;
  FieldInfoData i = FieldInfo(s, f);
  Locate(i.row, i.first);
  if (i.displayType == ft::kChoice) return EditChoice(s, f, i, changed, confirmsMove);
  if (i.displayType == ft::kTwoValue) return EditTwoValue(s, f, i, changed, confirmsMove);
  switch (KindInfo(i.displayType).family) {
    case KindFamily::kNumber: return EditNumber(s, f, i, changed, confirmsMove);
    case KindFamily::kDate:
    case KindFamily::kComposite: return EditComposite(s, i, changed, confirmsMove);
    default: {
      EditExit exit;
      if (s.startColumn > i.first && s.startColumn <= i.last) Locate(i.row, s.startColumn);
      s.startColumn = 0;
      EditLine(changed, exit, KeysFor(i.displayType), i.first, i.last, s.insertMode, confirmsMove);
      return exit;
    }
  }
}

void ClearField(FormSession& s, int f) {
  FieldInfoData i = FieldInfo(s, f);
  auto parts = CompositeParts(i.displayType, i.first);
  if (parts.empty()) BlankSpan(i.row, i.first, i.last);
  for (const auto& p : parts) BlankSpan(i.row, p.first, p.last);
  if (FieldWord(s, 1, f, dw::kType) == ft::kChoice) SetCellInt(s, f, 1, 0);
  s.formChanged = false;
  if (i.lookup && s.mode == EntryMode::kLookupSearching) s.mode = EntryMode::kLookup;  // the next search starts anew
}

}  // namespace forms
