#include "picklist/pick_list.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "console/console.h"
#include "console/keys.h"
#include "console/tall_screen.h"

namespace picklist {
namespace {

using console::CellAt;
using console::kCols;
using console::kRows;
using console::ScreenRows;

constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8',
               kBottomRight = '\xBC', kHorizontal = '\xCD', kVertical = '\xBA';
constexpr char kUpArrow = 24, kDownArrow = 25, kTrack = '\xB2', kThumb = 4;

// Writes text at row, col in attr; whatever falls outside the screen is not drawn (a list
// reaching the last row has its bottom frame and shadow below the screen).
void Put(int row, int col, std::string_view text, int attr) {
  if (row < 1 || row > ScreenRows()) return;
  for (size_t i = 0; i < text.size(); ++i) {
    int c = col + static_cast<int>(i);
    if (c < 1) continue;
    if (c > kCols) break;
    CellAt(row, c) = console::MakeCell(static_cast<uint8_t>(text[i]), static_cast<uint8_t>(attr));
  }
}

void Paint(int top, int left, int bottom, int right, int attr) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, ScreenRows());
  right = std::min(right, kCols);
  if (top <= bottom && left <= right) console::PaintBox(top, left, bottom, right, attr);
}

// Gives exactly width + 1 characters, cutting a longer item and padding a shorter one, so that a
// scrolled row keeps nothing of its old text.
std::string ItemText(const std::vector<std::string>& items, int n, int width) {
  std::string t = n >= 1 && n < static_cast<int>(items.size()) ? items[n] : std::string();
  t.resize(static_cast<size_t>(width) + 1, ' ');
  return t;
}

void Restore(VertMenuState& s) {
  if (!s.open) return;
  if (!s.saved.empty())
    console::RestoreBox(s.saveTop, s.saveLeft, s.saveBottom, s.saveRight, s.saved);
  s.saved.clear();
  s.saved.shrink_to_fit();
  s.open = false;
  s.barRow = s.thumbRow = 0;
}

void ClampOffset(VertMenuState& s) {
  s.offset = std::clamp(s.offset, 0, std::max(0, s.count - s.visible));
}

// Scrolls just enough for the choice to be on a visible row.
void BringIntoView(VertMenuState& s, int choice) {
  // On 10 rows with offset 0, choice 12 gives offset 2 and lands on the last row; with offset 8,
  // choice 5 gives offset 4 and lands on the first.
  if (choice - s.offset < 1) s.offset = choice - 1;
  if (choice - s.offset > s.visible) s.offset = choice - s.visible;
  ClampOffset(s);
}

void DrawTexts(const VertMenuState& s, const std::vector<std::string>& items) {
  for (int r = s.top; r <= s.bottom; ++r)
    Put(r, s.left + 2, ItemText(items, r - s.top + 1 + s.offset, s.width), kItemAttr);
}

void DrawBarAndThumb(VertMenuState& s, int choice) {
  const int barLeft = s.left + 1, barRight = s.left + s.width + 2;
  // The texts start one column right of barLeft, so DrawTexts cannot clear the old bar fully; this
  // repaint is needed after a scroll too.
  if (s.barRow) Paint(s.barRow, barLeft, s.barRow, barRight, kItemAttr);
  s.barRow = s.top + choice - s.offset - 1;
  Paint(s.barRow, barLeft, s.barRow, barRight, kBarAttr);
  // With fewer than three rows there is none between the arrows, and the clamp below would get a
  // lower limit above its upper one.
  if (!s.scrolls || s.visible < 3) return;
  // Rounded; kept off the arrow rows, which the last items would otherwise reach.
  const int span = 2 * (s.visible - 3) * choice, den = 2 * (s.count - 1);
  // Adding half of den before the integer division does the rounding. With 30 items on 10 rows
  // from row 5, choice 15 gives (210 + 29) / 58 = 4, so row 10.
  int row = s.top + 1 + (span + s.count - 1) / den;
  row = std::clamp(row, s.top + 1, s.bottom - 1);
  if (s.thumbRow && s.thumbRow != row) Put(s.thumbRow, s.right, std::string(1, kTrack), s.trackAttr);
  Put(row, s.right, std::string(1, kThumb), s.trackAttr);
  s.thumbRow = row;
}

// Whether the items need more rows than there are from below the cursor to lastRow.
bool Scrolls(const std::vector<std::string>& items, int lastRow) {
  const int top = std::min(console::CursorRow() + 1, ScreenRows());
  return top + ItemCount(items) - 1 > std::max(std::min(lastRow, ScreenRows()), top);
}

void Open(VertMenuState& s, const std::vector<std::string>& items, int& choice, int width,
          int lastRow, const console::ColourSet& colours) {
  VertMenuState n;
  n.count = ItemCount(items);
  n.width = std::max(width, 0);
  n.top = std::min(console::CursorRow() + 1, ScreenRows());
  n.left = console::CursorColumn();
  lastRow = std::min(lastRow, ScreenRows());
  n.bottom = n.top + n.count - 1;
  if (lastRow < n.bottom) {
    n.bottom = std::max(lastRow, n.top);
    n.scrolls = n.bottom < n.top + n.count - 1;
  }
  n.visible = n.bottom - n.top + 1;
  n.right = n.left + n.width + 3;
  n.trackAttr = SwappedTrackColour(colours);
  n.saveTop = std::max(n.top - 1, 1);
  n.saveLeft = std::max(n.left, 1);
  n.saveBottom = std::min(n.bottom + 2, ScreenRows());
  n.saveRight = std::min(n.right + 2, kCols);

  // A list still on the screen (re-opened after a choice) first gives back what was under
  // it, so closing it later restores the screen as it was before the first opening.
  Restore(s);
  n.saved.resize(static_cast<size_t>(n.saveBottom - n.saveTop + 1) *
                 static_cast<size_t>(n.saveRight - n.saveLeft + 1));
  console::SaveBox(n.saveTop, n.saveLeft, n.saveBottom, n.saveRight, n.saved);
  n.open = true;
  s = std::move(n);

  if (choice < 1 || choice > s.count) choice = 1;
  BringIntoView(s, choice);

  const std::string rule(static_cast<size_t>(s.width) + 2, kHorizontal);
  Put(s.top - 1, s.left, kTopLeft + rule + kTopRight, kFrameAttr);
  for (int r = s.top; r <= s.bottom; ++r) {
    Put(r, s.left, std::string{kVertical, ' '}, kFrameAttr);
    Put(r, s.left + 2, ItemText(items, r - s.top + 1 + s.offset, s.width), kItemAttr);
    if (!s.scrolls) Put(r, s.right, std::string(1, kVertical), kFrameAttr);
    else if (r == s.top) Put(r, s.right, std::string(1, kUpArrow), s.trackAttr);
    else if (r == s.bottom) Put(r, s.right, std::string(1, kDownArrow), s.trackAttr);
    else Put(r, s.right, std::string(1, kTrack), s.trackAttr);
  }
  Put(s.bottom + 1, s.left, kBottomLeft + rule + kBottomRight, kFrameAttr);
  Paint(s.top, s.right + 1, s.bottom + 1, s.right + 2, kShadowAttr);
  Paint(s.bottom + 2, s.left + 2, s.bottom + 2, s.right + 2, kShadowAttr);
  DrawBarAndThumb(s, choice);
}

}  // namespace

bool ItemStartsWith(std::string_view item, int key) {
  const int want = std::toupper(key);
  if (item.empty()) return false;
  if (std::toupper(static_cast<unsigned char>(item[0])) == want) return true;
  // From here only the first letter or digit decides: "(2) Hill" answers to "(" and "2", but not
  // to "H".
  if (!std::isalnum(want)) return false;
  for (char c : item)
    if (std::isalnum(static_cast<unsigned char>(c)))
      return std::toupper(static_cast<unsigned char>(c)) == want;
  return false;
}

namespace {

bool IsEnd(const console::KeyEvent& k) {
  return k.IsChar(console::ch::kEnter) || k.IsChar(console::ch::kEsc);
}

// Moves the bar for one key. False when the key means nothing to the list.
bool HandleKey(VertMenuState& s, const std::vector<std::string>& items, int& choice,
               const console::KeyEvent& k) {
  namespace sc = console::scan;
  const int before = s.offset;
  const bool wraps = s.bottom < ScreenRows() - 2;
  if (!k.IsExtended() && k.Code() >= 33 && k.Code() <= 122) {
    const int want = std::toupper(k.Code());
    for (int i = 1; i <= s.count; ++i) {
      int n = (choice - 1 + i) % s.count + 1;
      if (ItemStartsWith(items[n], want)) {
        choice = n;
        break;
      }
    }
    BringIntoView(s, choice);
  } else if (k.IsScan(sc::kUp)) {
    if (choice > 1) --choice;
    else if (wraps) choice = s.count;
    BringIntoView(s, choice);
  } else if (k.IsScan(sc::kDown)) {
    if (choice < s.count) ++choice;
    else if (wraps) choice = 1;
    BringIntoView(s, choice);
  } else if (k.IsScan(sc::kPgUp)) {
    if (s.scrolls) {
      const int place = choice - s.offset;
      s.offset = std::max(0, s.offset - s.visible);
      choice = s.offset + place;
    }
  } else if (k.IsScan(sc::kPgDn)) {
    const int place = choice - s.offset;
    if (2 * s.visible + s.offset < s.count) s.offset += s.visible;
    else s.offset = s.count - s.visible;
    ClampOffset(s);
    choice = s.offset + place;
  } else if (k.IsScan(sc::kHome)) {
    choice = 1;
    s.offset = 0;
  } else if (k.IsScan(sc::kEnd)) {
    choice = s.count;
    s.offset = s.count - s.visible;
    ClampOffset(s);
  } else {
    return false;
  }
  if (s.offset != before) DrawTexts(s, items);
  DrawBarAndThumb(s, choice);
  return true;
}

// A click on an item chooses it, as Enter would; on the track's arrows it moves a line.
// True when it chose.
bool ClickChooses(VertMenuState& s, const std::vector<std::string>& items, int& choice,
                  const console::KeyEvent& k) {
  const int r = k.clickRow, c = k.clickCol;
  if (r < s.top || r > s.bottom || c <= s.left || c > s.right) return false;
  if (s.scrolls && c == s.right) {
    if (r == s.top) (void)HandleKey(s, items, choice, console::KeyEvent::Extended(console::scan::kUp));
    if (r == s.bottom) (void)HandleKey(s, items, choice, console::KeyEvent::Extended(console::scan::kDown));
    return false;
  }
  const int n = s.offset + r - s.top + 1;
  if (n < 1 || n > s.count) return false;
  choice = n;
  DrawBarAndThumb(s, choice);
  return true;
}

// Modes 1 to 3 after drawing: at most one waiting key.
void PollOnce(VertMenuState& s, const std::vector<std::string>& items, int& choice,
              std::string& key, ListMode& mode, bool drawn) {
  mode = ListMode::kPoll;
  console::KeyEvent k = console::ReadKey();
  key = k.bytes;
  if (k.IsClick()) {
    key.clear();
    if (ClickChooses(s, items, choice, k)) {
      key = "\r";
      mode = ListMode::kChosen;
    }
    drawn = true;
  } else if (!k.Empty()) {
    if (IsEnd(k)) mode = ListMode::kChosen;
    else drawn = HandleKey(s, items, choice, k) || drawn;
  }
  if (drawn) console::Refresh();
}

}  // namespace

// Bits 0 to 2 and bits 4 to 6 change places, and bits 3 and 7 are dropped: 0x1E becomes 0x61.
int SwappedTrackColour(const console::ColourSet& colours) {
  const int c = colours[2];
  return ((c & 0x07) << 4) | ((c >> 4) & 0x07);
}

int ItemCount(const std::vector<std::string>& items) {
  // Searching from the end counts the empty entries between items: "", "A", "", "C", "" gives 3.
  for (int n = static_cast<int>(items.size()) - 1; n >= 1; --n)
    if (!items[n].empty()) return n;
  return 0;
}

void VertMenu(const std::vector<std::string>& items, int& choice, int width, int lastRow,
              std::string& key, ListMode& mode, const console::ColourSet& colours,
              VertMenuState& state) {
  const int cursorRow = console::CursorRow(), cursorCol = console::CursorColumn();
  struct CursorBack {
    int row, col;
    ~CursorBack() { console::Locate(row, col); }
  } back{cursorRow, cursorCol};

  if (mode == ListMode::kClose) {
    Restore(state);
    return;
  }

  if (ItemCount(items) == 0) {
    // Nothing to choose from: as if the user had pressed Esc.
    Restore(state);
    choice = 0;
    key = std::string(1, static_cast<char>(console::ch::kEsc));
    if (mode != ListMode::kModal) mode = ListMode::kChosen;
    return;
  }

  if (mode == ListMode::kModal) {
    // A list too long for the 80 x 25 screen takes the rows of a taller terminal, keeping
    // as many rows free below it; the screen under it comes back when it closes.
    // After a size change it opens again, on the screen under it, at the new height.
    std::optional<console::TallScreen> tall;
    const auto place = [&] {
      Restore(state);
      if (tall) tall->Fit();
      else if (Scrolls(items, lastRow) && console::TerminalRows() > kRows) tall.emplace();
      Open(state, items, choice, width, lastRow + ScreenRows() - kRows, colours);
    };
    place();
    for (;;) {
      console::KeyEvent k = console::WaitKey();
      if (k.IsScan(console::scan::kResize)) {
        place();
        continue;
      }
      if (IsEnd(k)) {
        key = k.bytes;
        break;
      }
      if (k.IsClick()) {
        if (ClickChooses(state, items, choice, k)) {
          key = "\r";
          break;
        }
        continue;
      }
      (void)HandleKey(state, items, choice, k);
    }
    Restore(state);
    return;
  }

  if (mode == ListMode::kOpen || mode == ListMode::kChosen || !state.open) {
    Open(state, items, choice, width, lastRow, colours);
    PollOnce(state, items, choice, key, mode, true);
    return;
  }

  // The list is open; the caller may have moved the choice between calls.
  choice = std::clamp(choice, 1, state.count);
  const int before = state.offset;
  BringIntoView(state, choice);
  const bool texts = mode == ListMode::kRedraw || state.offset != before;
  if (texts) DrawTexts(state, items);
  const bool drawn = texts || choice != state.barRow - state.top + 1 + state.offset;
  if (drawn) DrawBarAndThumb(state, choice);
  PollOnce(state, items, choice, key, mode, drawn);
}

std::optional<int> PickModal(const std::vector<std::string>& items, int width, int lastRow,
                             const console::ColourSet& colours) {
  int choice = 1;
  std::string key;
  ListMode mode = ListMode::kModal;
  VertMenuState state;
  VertMenu(items, choice, width, lastRow, key, mode, colours, state);
  if (key != "\r" || choice < 1) return std::nullopt;
  return choice;
}

}  // namespace picklist
