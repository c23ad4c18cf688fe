#include "mainlog/pulldown.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace mainlog {
namespace {

using console::CellWord;
namespace scan = console::scan;
namespace slot = console::slot;

constexpr int kSavedRows = kMaxItems + 4;  // rows 1-20

int LongestItem(const MenuTable& t, int column) {
  int w = 0;
  for (int r = 1; r <= ItemCount(t, column); ++r) w = std::max<int>(w, t[r][column].size());
  return w;
}

bool IsSeparator(const MenuTable& t, int row, int column) { return t[row][column] == "-"; }

// Left edge of a drop-down, moved left when it would pass column 80.
int DropLeft(const MenuTable& t, int column) {
  int w = LongestItem(t, column);
  int left = TitleColumns(t)[column] - 1;
  if (left + w + 3 >= 80) left = 77 - w;
  return std::max(left, 1);
}

void Print(int row, int col, const std::string& text, int colour) {
  console::Locate(row, col);
  console::PrintColored(text, colour);
}

void PaintItemRow(const console::ColourSet& cs, const MenuTable& t, const MenuFlags& na,
                  int column, int row, bool selected) {
  int left = DropLeft(t, column);
  int w = LongestItem(t, column);
  bool off = na[row][column] != 0;
  int colour = selected ? (off ? cs[slot::kSelectedUnavailable] : cs[slot::kSelected])
                        : (off ? cs[slot::kItemUnavailable] : cs[slot::kItem]);
  int r = row + 2;
  console::PaintBox(r, left + 1, r, std::min(left + w + 2, 80), colour);
}

void DrawBar(const console::ColourSet& cs, const MenuTable& t) {
  std::string line(80, ' ');
  auto cols = TitleColumns(t);
  for (int c = 0; c < kMenuColumns; ++c)
    for (size_t k = 0; k < t[0][c].size() && cols[c] - 1 + k < 80; ++k)
      line[cols[c] - 1 + k] = t[0][c][k];
  Print(1, 1, line, cs[slot::kMenuBar]);
}

void PaintTitle(const console::ColourSet& cs, const MenuTable& t, int column, bool highlighted) {
  int start = TitleColumns(t)[column];
  int len = static_cast<int>(t[0][column].size());
  int colour = highlighted ? (cs[slot::kMenuBar] / 16) + 8 : cs[slot::kMenuBar];
  console::PaintBox(1, std::max(start - 1, 1), 1, std::min(start + len, 80), colour);
}

void DrawDropDown(const console::ColourSet& cs, const MenuTable& t, const MenuFlags& na,
                  int column, int item) {
  int n = ItemCount(t, column);
  if (n == 0) return;
  int w = LongestItem(t, column);
  int left = DropLeft(t, column);
  const int frame = cs[slot::kDropFrame];
  Print(2, left, "\xD5" + std::string(w + 2, '\xCD') + "\xB8", frame);
  for (int r = 1; r <= n; ++r) {
    if (IsSeparator(t, r, column)) {
      Print(r + 2, left, "\xC3" + std::string(w + 2, '\xC4') + "\xB4", frame);
      continue;
    }
    Print(r + 2, left, "\xB3" + std::string(w + 2, ' ') + "\xB3", frame);
    Print(r + 2, left + 1, " " + t[r][column] + std::string(w + 1 - t[r][column].size(), ' '),
          na[r][column] ? cs[slot::kItemUnavailable] : cs[slot::kItem]);
  }
  Print(n + 3, left, "\xC0" + std::string(w + 2, '\xC4') + "\xD9", frame);
  // Shadow: two columns to the right and one row below.
  int sl = left + w + 4;
  if (sl <= 80) console::PaintBox(3, sl, n + 3, std::min(sl + 1, 80), 0x08);
  if (left + 2 <= 80) console::PaintBox(n + 4, left + 2, n + 4, std::min(left + w + 5, 80), 0x08);
  if (item >= 1 && item <= n) PaintItemRow(cs, t, na, column, item, true);
}

void RestoreSavedRows(const PullDownState& st, int first, int last) {
  if (st.saved.size() != static_cast<size_t>(kSavedRows * 80)) return;
  first = std::max(first, 1);
  last = std::min(last, kSavedRows);
  if (first > last) return;
  console::RestoreBox(first, 1, last, 80,
                      std::span<const CellWord>(st.saved).subspan((first - 1) * 80));
}

void ChangeColumn(const console::ColourSet& cs, const MenuTable& t, const MenuFlags& na,
                  PullDownState& st, int& menu, int& item, int newMenu) {
  int n = ItemCount(t, menu);
  if (n > 0) RestoreSavedRows(st, 2, n + 4);
  PaintTitle(cs, t, menu, false);
  menu = newMenu;
  item = 1;
  PaintTitle(cs, t, menu, true);
  DrawDropDown(cs, t, na, menu, item);
}

void MoveItem(const console::ColourSet& cs, const MenuTable& t, const MenuFlags& na, int menu,
              int& item, int newItem) {
  if (newItem == item) return;
  int n = ItemCount(t, menu);
  if (item >= 1 && item <= n) PaintItemRow(cs, t, na, menu, item, false);
  item = newItem;
  PaintItemRow(cs, t, na, menu, item, true);
}

int StepItem(const MenuTable& t, int menu, int item, int dir) {
  int n = ItemCount(t, menu);
  if (n == 0) return 1;
  int i = item;
  for (int k = 0; k < n; ++k) {
    i += dir;
    if (i < 1) i = n;
    if (i > n) i = 1;
    if (!IsSeparator(t, i, menu)) return i;
  }
  return item;
}

// The next item after the current one whose first character is the letter, wrapping once.
int ItemByLetter(const MenuTable& t, int menu, int item, char letter) {
  int n = ItemCount(t, menu);
  for (int k = 1; k <= n; ++k) {
    int i = (item - 1 + k) % n + 1;
    const std::string& s = t[i][menu];
    if (s.empty() || IsSeparator(t, i, menu)) continue;
    if (std::toupper(static_cast<unsigned char>(s[0])) == letter) return i;
  }
  return 0;
}

// A click on a title opens its drop-down (a title without one is chosen, as Enter on it);
// on an item of the open drop-down it chooses the item when it is available. True when it
// chose.
bool HandleClick(const console::ColourSet& cs, const MenuTable& t, const MenuFlags& na,
                 PullDownState& st, const console::KeyEvent& key, int& menu, int& item) {
  const int row = key.clickRow, col = key.clickCol;
  if (row == 1) {
    const auto cols = TitleColumns(t);
    for (int m = 0; m < kMenuColumns; ++m) {
      const int start = cols[m], len = static_cast<int>(t[0][m].size());
      if (col < start - 1 || col > start + len) continue;
      if (m != menu) ChangeColumn(cs, t, na, st, menu, item, m);
      if (ItemCount(t, menu) > 0) return false;
      item = 1;
      return true;
    }
    return false;
  }
  const int n = ItemCount(t, menu), left = DropLeft(t, menu), w = LongestItem(t, menu);
  const int i = row - 2;
  if (n == 0 || i < 1 || i > n || col <= left || col > left + w + 2 || IsSeparator(t, i, menu)) return false;
  MoveItem(cs, t, na, menu, item, i);
  return na[item][menu] == 0;
}

// One key: moves, or a choice. True when the menu returns with mode 4.
bool HandleKey(const console::ColourSet& cs, const MenuTable& t, const MenuFlags& na,
               PullDownState& st, const console::KeyEvent& key, int& menu, int& item) {
  if (key.IsClick()) return HandleClick(cs, t, na, st, key, menu, item);
  const int n = ItemCount(t, menu);
  if (key.IsChar(console::ch::kEnter)) {
    if (n == 0) {
      item = 1;
      return true;
    }
    return na[item][menu] == 0;
  }
  if (key.IsChar(console::ch::kEsc)) return true;
  if (key.IsScan(scan::kF1)) return true;  // the caller shows the menu's help
  if (key.IsExtended()) {
    const int code = key.Code();
    switch (code) {
      case scan::kUp: MoveItem(cs, t, na, menu, item, StepItem(t, menu, item, -1)); return false;
      case scan::kDown: MoveItem(cs, t, na, menu, item, StepItem(t, menu, item, +1)); return false;
      case scan::kHome:
        if (n) MoveItem(cs, t, na, menu, item, StepItem(t, menu, n, +1));
        return false;
      case scan::kEnd:
        if (n) MoveItem(cs, t, na, menu, item, StepItem(t, menu, 1, -1));
        return false;
      case scan::kLeft:
        ChangeColumn(cs, t, na, st, menu, item, menu == 0 ? kMenuColumns - 1 : menu - 1);
        return false;
      case scan::kRight:
        ChangeColumn(cs, t, na, st, menu, item, menu == kMenuColumns - 1 ? 0 : menu + 1);
        return false;
      default: break;
    }
    // A terminal cannot tell when Alt is let go: an Alt-letter (or Alt-digit) that selects an
    // item chooses it at once.
    char letter = console::AltLetter(code);
    if (code >= 120 && code <= 129) letter = code == 129 ? '0' : static_cast<char>('1' + code - 120);
    if (letter && n > 0) {
      int i = ItemByLetter(t, menu, item, letter);
      if (i == 0) return false;
      MoveItem(cs, t, na, menu, item, i);
      return na[item][menu] == 0;
    }
    return false;
  }
  if (key.bytes.size() == 1 && n > 0) {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(key.bytes[0])));
    int i = ItemByLetter(t, menu, item, letter);
    if (i) MoveItem(cs, t, na, menu, item, i);
  }
  return false;
}

}  // namespace

std::array<int, kMenuColumns> TitleColumns(const MenuTable& table) {
  std::array<int, kMenuColumns> cols{};
  int c = 2;
  for (int m = 0; m < kMenuColumns; ++m) {
    cols[m] = c;
    c += static_cast<int>(table[0][m].size()) + 2;
  }
  return cols;
}

void PullDownMenu(const console::ColourSet& cs, picklist::ListMode& mode, console::KeyEvent& key, int& menu,
                  int& item, const MenuFlags& na, const MenuTable& t, PullDownState& st) {
  menu = std::clamp(menu, 0, kMenuColumns - 1);
  if (mode == picklist::ListMode::kClose) {
    RestoreSavedRows(st, 1, kSavedRows);
    st.saved.clear();
    return;
  }
  if (mode == picklist::ListMode::kModal) {
    picklist::ListMode m = picklist::ListMode::kOpen;
    do PullDownMenu(cs, m, key, menu, item, na, t, st);
    while (m != picklist::ListMode::kChosen);
    mode = picklist::ListMode::kChosen;
    return;
  }
  if (mode == picklist::ListMode::kChosen) mode = picklist::ListMode::kOpen;
  const int n = ItemCount(t, menu);
  if (item < 1 || item > std::max(n, 1)) item = 1;
  if (mode == picklist::ListMode::kOpen) {
    st.saved.assign(kSavedRows * 80, 0);
    console::SaveBox(1, 1, kSavedRows, 80, st.saved);
    DrawBar(cs, t);
    PaintTitle(cs, t, menu, true);
    DrawDropDown(cs, t, na, menu, item);
  } else if (mode == picklist::ListMode::kRedraw) {
    DrawDropDown(cs, t, na, menu, item);
  }
  console::ShowCursor(false);
  key = console::WaitKey();
  mode = HandleKey(cs, t, na, st, key, menu, item) ? picklist::ListMode::kChosen : picklist::ListMode::kPoll;
  // What chose by a click is, for the caller, what Enter there would have been.
  if (key.IsClick() && mode == picklist::ListMode::kChosen) key = console::KeyEvent::Char(console::ch::kEnter);
}

}  // namespace mainlog
