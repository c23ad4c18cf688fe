#include "console/tall_screen.h"

#include <algorithm>

#include "console/console.h"

namespace console {
namespace {

int g_shown = 0;

// Takes away the first n rows; the rows under them move up.
void DropTopRows(ScreenBuffer& s, int n) {
  const int all = s.Rows() * kCols, gone = n * kCols;
  for (int i = gone; i < all; ++i) {
    const CellWord w = s.Cell(i);
    if (i - gone < kCells) s.cells[static_cast<size_t>(i - gone)] = w;
    else s.below[static_cast<size_t>(i - gone - kCells)] = w;
  }
  s.row = std::max(1, s.row - n);
}

}  // namespace

TallScreen::TallScreen(Leave leave)
    : leave_(leave), picture_(Screen().cells), below_(Screen().below) {
  ++g_shown;
  Fit();
}

TallScreen::~TallScreen() {
  --g_shown;
  ScreenBuffer& s = Screen();
  if (leave_ == Leave::kKeepEnd) {
    DropTopRows(s, std::max(0, s.row - kRows));
    s.below = std::move(below_);
    return;
  }
  s.cells = picture_;
  s.below = std::move(below_);
  s.row = std::min(s.row, s.Rows());
}

bool TallScreen::Fit() {
  const int rows = TerminalRows();
  ScreenBuffer& s = Screen();
  if (rows == s.Rows()) return false;
  if (rows < s.Rows() && s.row > rows) DropTopRows(s, s.row - rows);
  s.below.resize(static_cast<size_t>(rows - kRows) * kCols, MakeCell(' ', 7));
  s.row = std::min(s.row, rows);
  return true;
}

bool TallScreenShown() { return g_shown > 0; }

}  // namespace console
