// The line editor, composite fields part by part, the date check, the Yes/No chooser and
// the screen characters of the fields.
#include "forms/editor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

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

namespace forms {

using namespace console;

char ScreenChar(int row, int col) { return static_cast<char>(CellChar(CellAt(row, col))); }
void PutChar(int row, int col, char c) {
  CellWord& w = CellAt(row, col);
  w = MakeCell(static_cast<uint8_t>(c), CellAttr(w));
}
void BlankSpan(int row, int first, int last) {
  for (int c = first; c <= last; ++c) PutChar(row, c, ' ');
}

namespace {

bool Accepted(int c, int lowest, int highest) {
  if (c == ' ' || c == '-' || c == 'D' || c == 'E') return true;
  return c >= lowest && c <= highest;
}

bool IsExitKey(const ExitKeys& keys, const KeyEvent& k) {
  if (k.IsClick()) return true;  // the form moves to the field clicked
  for (size_t row = 1; row < keys.size(); ++row) {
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
  // The Ride form's list of rides and the ride's view; other forms pass them over.
  k[18] = {0, scan::kAltL};
  k[19] = {0, scan::kAltV};
  return k;
}

void SetAllowed(ExitKeys& keys, int lowest, int highest) { keys[0] = {lowest, highest}; }

void AllowedRange(int t, int& lo, int& hi) {
  lo = KindInfo(t).lowest;
  hi = KindInfo(t).highest;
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

bool OnlyConfirmsMove(bool& confirmsMove, const KeyEvent& k) {
  const bool confirms = confirmsMove && (k.IsChar(ch::kEnter) || k.IsChar(ch::kTab));
  confirmsMove = false;
  return confirms;
}

bool MovedOnItsOwn(const EditExit& exit) {
  if (exit.code != 1 || exit.key.size() != 1) return false;
  const int c = static_cast<unsigned char>(exit.key[0]);
  return c >= ch::kBlank;
}

void EditLine(bool& fieldChanged, EditExit& exit, const ExitKeys& keys, int a, int b,
              bool& insertMode, bool confirmsMove, bool separators) {
  fieldChanged = false;
  CursorForMode(insertMode);
  const int row = CursorRow();
  const int lowest = keys[0][0], highest = keys[0][1];
  // Typing a number replaces the one shown, when editing starts at the field's first
  // column; editing taken up further on (after a Backspace) goes on from there.
  bool firstKey = CursorColumn() == a;
  bool movedHere = confirmsMove;  // by typing the part before full
  for (;;) {
    KeyEvent k = WaitKey();
    if (separators && !k.IsExtended() && (k.Code() == '-' || k.Code() == '/')) {
      if (std::exchange(movedHere, false)) continue;  // the picture already has it
      exit.code = 1;
      exit.key = std::string(1, static_cast<char>(k.Code()));
      return;
    }
    movedHere = false;
    if (OnlyConfirmsMove(confirmsMove, k)) continue;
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
  std::vector<Part> parts;
  for (const PicturePart& p : KindInfo(t).parts) parts.push_back({a + p.column, a + p.column + p.width - 1});
  return parts;
}

void EditParts(bool& fieldChanged, EditExit& exit, const ExitKeys& keys,
               const std::vector<Part>& parts, bool& insertMode, bool& formChanged,
               bool confirmsMove) {
  const int row = CursorRow();
  size_t p = 0;
  for (;;) {
    Locate(row, parts[p].first);
    bool changed = false;
    EditLine(changed, exit, keys, parts[p].first, parts[p].last, insertMode, confirmsMove, true);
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
  if (t.find("  -  -") != std::string::npos) return records::kNoDate;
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

}  // namespace forms
