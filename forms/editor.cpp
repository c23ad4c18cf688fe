// The field editor: line editor, composite, number, choice and two-value fields, field
// moves, the Yes/No chooser and one visit of a field by the form loop.
#include "forms/editor.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "console/keys.h"
#include "console/screen.h"
#include "console/tones.h"
#include "forms/search.h"
#include "forms/pick_list_adapter.h"
#include "picklist/pick_list.h"
#include "services/calendar.h"
#include "services/program.h"
#include "services/text.h"

namespace forms {
namespace {

using namespace console;

char ScreenChar(int row, int col) { return static_cast<char>(CellChar(CellAt(row, col))); }
void PutChar(int row, int col, char c) {
  CellWord& w = CellAt(row, col);
  w = MakeCell(static_cast<uint8_t>(c), CellAttr(w));
}
void BlankSpan(int row, int first, int last) {
  for (int c = first; c <= last; ++c) PutChar(row, c, ' ');
}

bool Accepted(int c, int lowest, int highest) {
  if (c == ' ' || c == '-' || c == 'D' || c == 'E') return true;
  return c >= lowest && c <= highest;
}

bool IsExitKey(const ExitKeys& keys, const KeyEvent& k) {
  for (int row = 1; row <= 17; ++row) {
    if (k.IsExtended()) {
      if (keys[row][1] != 0 && k.Code() == keys[row][1]) return true;
    } else if (keys[row][0] != 0 && k.Code() == keys[row][0]) {
      return true;
    }
  }
  return false;
}

void CursorForMode(bool insertMode) {
  if (insertMode) SetCursorShape(3, 7, true);
  else SetCursorShape(6, 7, true);
}

}  // namespace

ExitKeys StandardExitKeys() {
  ExitKeys k{};
  k[0] = {32, 126};
  k[1] = {ch::kEnter, scan::kShiftTab};
  k[2] = {ch::kEsc, scan::kUp};
  k[3] = {ch::kTab, scan::kDown};
  k[4] = {0, scan::kF1};
  k[5] = {0, scan::kF2};
  k[6] = {0, scan::kShiftF2};
  k[7] = {0, scan::kF3};
  k[8] = {0, scan::kF4};
  k[9] = {0, scan::kShiftF3};
  k[10] = {0, scan::kShiftF4};
  for (int i = 0; i < 5; ++i) k[11 + i] = {0, scan::kF5 + i};
  k[16] = {0, scan::kCtrlHome};
  k[17] = {0, scan::kCtrlEnd};
  return k;
}

void SetAllowed(ExitKeys& keys, int lowest, int highest) { keys[0] = {lowest, highest}; }

void AllowedRange(int t, int& lo, int& hi) {
  switch (t) {
    case ft::kUpper: lo = 32, hi = 96; break;
    case ft::kDigits:
    case ft::kInteger:
    case ft::kDate:
    case ft::kDateDayFirst:
    case ft::kSsn:
    case ft::kZip: lo = 48, hi = 57; break;
    case ft::kSingle:
    case ft::kDouble:
    case ft::kMoney: lo = 46, hi = 57; break;
    case ft::kPhone: lo = 47, hi = 57; break;
    default: lo = 32, hi = 126; break;
  }
}

namespace {

// An extended key inside the field: true when it ends editing.
bool ExtendedKey(int code, int row, int col, int a, int b, bool& insertMode, bool& fieldChanged) {
  switch (code) {
    case scan::kLeft:
      if (col == a) return true;
      Locate(row, col - 1);
      break;
    case scan::kRight:
      if (col == b) return true;
      Locate(row, col + 1);
      break;
    case scan::kUp: return row != 1;
    case scan::kDown: return row != 24;
    case scan::kIns:
      insertMode = !insertMode;
      CursorForMode(insertMode);
      break;
    case scan::kDel:
      for (int x = col; x < b; ++x) PutChar(row, x, ScreenChar(row, x + 1));
      PutChar(row, b, ' ');
      fieldChanged = true;
      break;
    case scan::kHome: Locate(row, a); break;
    case scan::kEnd: {
      int x = b;
      while (x >= a && ScreenChar(row, x) == ' ') --x;
      Locate(row, x < a ? a : std::min(x + 1, b));
      break;
    }
    case scan::kCtrlLeft: {
      int x = col - 1;
      while (x > a && ScreenChar(row, x) == ' ') --x;
      while (x > a && ScreenChar(row, x - 1) != ' ') --x;
      Locate(row, std::max(x, a));
      break;
    }
    case scan::kCtrlRight: {
      int x = col;
      while (x <= b && ScreenChar(row, x) == ' ') ++x;
      while (x <= b && ScreenChar(row, x) != ' ') ++x;
      Locate(row, std::min(x, b + 1));
      break;
    }
    case scan::kAltC:
      BlankSpan(row, a, b);
      Locate(row, a);
      fieldChanged = true;
      break;
    default: break;
  }
  return false;
}

void Backspace(int row, int col, int b, bool insertMode) {
  if (insertMode) {
    for (int x = col - 1; x < b; ++x) PutChar(row, x, ScreenChar(row, x + 1));
    PutChar(row, b, ' ');
  } else {
    PutChar(row, col - 1, ' ');
  }
  Locate(row, col - 1);
}

}  // namespace

bool MovedOnItsOwn(const EditExit& exit) {
  if (exit.code != 1 || exit.key.size() != 1) return false;
  const int c = static_cast<unsigned char>(exit.key[0]);
  return c >= ch::kBlank;
}

void EditLine(bool& fieldChanged, EditExit& exit, const ExitKeys& keys, int a, int b,
              bool& insertMode, bool confirmsMove) {
  fieldChanged = false;
  CursorForMode(insertMode);
  const int row = CursorRow();
  const int lowest = keys[0][0], highest = keys[0][1];
  bool firstKey = true;
  for (;;) {
    KeyEvent k = WaitKey();
    // The field was reached by typing past the end of the one before: an Enter or Tab that
    // follows at once only confirms that move.
    if (confirmsMove && (k.IsChar(ch::kEnter) || k.IsChar(ch::kTab))) {
      confirmsMove = false;
      continue;
    }
    confirmsMove = false;
    exit.code = k.IsExtended() ? k.Code() : 1;
    exit.key = (!k.IsExtended() && k.Code() >= ch::kTab) ? k.bytes : std::string();
    if (IsExitKey(keys, k)) return;
    const int col = CursorColumn();
    if (col < a || col > b) return;
    if (k.IsExtended()) {
      firstKey = false;
      if (ExtendedKey(k.Code(), row, col, a, b, insertMode, fieldChanged)) return;
      continue;
    }
    int c = k.Code();
    if (c == ch::kBackspace) {
      firstKey = false;
      if (col == a) continue;
      Backspace(row, col, b, insertMode);
      fieldChanged = true;
      continue;
    }
    if (highest < 97 && c >= 'a' && c <= 'z') c -= 32;
    if (!Accepted(c, lowest, highest)) {
      if (c >= ' ') BeepError();  // a refused character is told, not silently dropped
      continue;
    }
    if (highest < 65 && firstKey) BlankSpan(row, a, b);
    firstKey = false;
    exit.key = std::string(1, static_cast<char>(c));
    fieldChanged = true;
    if (insertMode && col < b) {
      for (int x = b; x > col; --x) PutChar(row, x, ScreenChar(row, x - 1));
      PutChar(row, col, static_cast<char>(c));
      Locate(row, col + 1);
      continue;
    }
    PutChar(row, col, static_cast<char>(c));
    if (col == b) return;  // typed past the end: the form loop moves on
    Locate(row, col + 1);
  }
}

std::vector<Part> CompositeParts(int t, int a) {
  switch (t) {
    case ft::kDate:
    case ft::kDateDayFirst: return {{a, a + 1}, {a + 3, a + 4}, {a + 6, a + 9}};
    case ft::kPhone: return {{a + 1, a + 3}, {a + 6, a + 8}, {a + 10, a + 13}};
    case ft::kSsn: return {{a, a + 2}, {a + 4, a + 5}, {a + 7, a + 10}};
    case ft::kZip: return {{a, a + 4}, {a + 6, a + 9}};
    default: return {};
  }
}

void EditParts(bool& fieldChanged, EditExit& exit, const ExitKeys& keys,
               const std::vector<Part>& parts, bool& insertMode, bool& formChanged,
               bool confirmsMove) {
  const int row = CursorRow();
  size_t p = 0;
  for (;;) {
    Locate(row, parts[p].first);
    bool changed = false;
    EditLine(changed, exit, keys, parts[p].first, parts[p].last, insertMode, confirmsMove);
    // A part typed full moves on to the next one by itself, as a full field does.
    confirmsMove = MovedOnItsOwn(exit);
    if (changed) fieldChanged = true;
    // Tab leaves the whole field, as on every other kind of field; Enter goes part by part.
    if (exit.IsKey(ch::kTab)) return;
    const bool forward =
        exit.code == scan::kRight ||
        (exit.code == 1 && !exit.key.empty() && static_cast<unsigned char>(exit.key[0]) > 8 &&
         exit.key[0] != ch::kEsc);
    if (forward) {
      if (p + 1 == parts.size()) return;
      ++p;
    } else if (exit.code == scan::kLeft) {
      if (p == 0) return;
      --p;
    } else if (exit.code == scan::kF5) {
      BlankSpan(row, parts[p].first, parts[p].last);
      formChanged = false;
    } else {
      return;
    }
  }
}

int CheckDate(std::string& text, bool dayFirst) {
  std::string t(services::TrimTrailingBlanks(text));
  std::replace(t.begin(), t.end(), '/', '-');
  if (t.find("  -  -") != std::string::npos) return kNoDate;
  return services::CheckDate(text, dayFirst);
}

int AskYesNo(std::string_view q, int answer) {
  const int row = CursorRow(), col = CursorColumn();
  PrintColored(q, 3);
  Locate(row, col + static_cast<int>(q.size()));
  PrintColored("( Yes   No )", 3);
  ShowCursor(false);
  const int yesCol = col + static_cast<int>(q.size()) + 2;
  const int noCol = col + static_cast<int>(q.size()) + 8;
  bool yes = answer == 1;
  auto paint = [&] {
    PaintBox(row, yesCol, row, yesCol + 2, yes ? 112 : 3);
    PaintBox(row, noCol, row, noCol + 2, yes ? 3 : 112);
  };
  paint();
  int result;
  for (;;) {
    KeyEvent k = WaitKey();
    if (k.IsChar('Y') || k.IsChar('y')) { result = 1; break; }
    if (k.IsChar('N') || k.IsChar('n')) { result = 0; break; }
    if (k.IsChar(ch::kEnter)) { result = yes ? 1 : 0; break; }
    if (k.IsChar(ch::kEsc)) { result = 2; break; }
    if (k.IsScan(scan::kLeft) || k.IsScan(scan::kRight)) {
      yes = !yes;
      paint();
    }
  }
  ShowCursor(true);
  return result;
}

int AskSaveChangedForm(int lastColumn) {
  console::BeepError();
  console::Locate(25, 2);
  console::PrintColored(std::string(lastColumn - 1, ' '), 11);
  console::Locate(25, 7);
  return AskYesNo("This form has changed!  Do you want to save it now?   ", 1);
}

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

EditExit EditNumber(FormSession& s, int f, const FieldInfoData& i, bool& changed,
                    bool confirmsMove) {
  const ExitKeys keys = KeysFor(i.displayType);
  const std::string before = FieldText(i.row, i.first, i.last);
  EditExit exit;
  bool told = false;
  for (;;) {
    Locate(i.row, i.first);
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
    if (exit.IsKey(ch::kEsc)) {
      // Esc gives the value shown before back and goes on as Esc does (leaving the form).
      Locate(i.row, i.first);
      PrintColored(before, kKeepColour);
      changed = false;
      if (told) ShowKeyLine(s);
      return exit;
    }
    services::ShowMessage(refused + "  Type it again, or Esc.");
    told = true;
    // Help can be read with the value still typed; the field is checked again when left.
    if (exit.code == scan::kF1) return exit;
  }
}

EditExit EditComposite(FormSession& s, const FieldInfoData& i, bool& changed,
                       bool confirmsMove) {
  const ExitKeys keys = KeysFor(i.displayType);
  EditExit exit;
  const auto parts = CompositeParts(i.displayType, i.first);
  const bool date = i.displayType == ft::kDate || i.displayType == ft::kDateDayFirst;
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
    if (serial != kNoDate) {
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
    if (confirmsMove && (k.IsChar(ch::kEnter) || k.IsChar(ch::kTab))) {
      confirmsMove = false;
      continue;
    }
    confirmsMove = false;
    if (k.IsExtended()) return EditExit{k.Code(), ""};
    // Esc and Tab pass the field by; Enter, the blank and other keys open the list.
    if (k.IsChar(ch::kEsc) || k.IsChar(ch::kTab)) return EditExit{1, k.bytes};
    const ChoiceList* list = ChoicesOf(s, f);
    if (!list || list->texts.empty()) {
      BeepError();
      return EditExit{1, k.bytes};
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
    if (confirmsMove && (k.IsChar(ch::kEnter) || k.IsChar(ch::kTab))) {
      confirmsMove = false;
      continue;
    }
    confirmsMove = false;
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
  switch (i.displayType) {
    case ft::kInteger:
    case ft::kSingle:
    case ft::kDouble:
    case ft::kMoney: return EditNumber(s, f, i, changed, confirmsMove);
    case ft::kDate:
    case ft::kDateDayFirst:
    case ft::kPhone:
    case ft::kSsn:
    case ft::kZip: return EditComposite(s, i, changed, confirmsMove);
    case ft::kChoice: return EditChoice(s, f, i, changed, confirmsMove);
    case ft::kTwoValue: return EditTwoValue(s, f, i, changed, confirmsMove);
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
