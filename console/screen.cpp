#include "console/screen.h"

#include <algorithm>
#include <utility>

#include "console/cp437.h"

namespace console {
namespace {

ScreenBuffer g_screen;

int Index(int row, int col) { return (row - 1) * kCols + (col - 1); }

int AllCells() { return g_screen.Rows() * kCols; }

// A cell by its index over every row, the rows below the picture included.
CellWord& Cell(int index) {
  return index < kCells ? g_screen.cells[index] : g_screen.below[index - kCells];
}

bool InRect(int top, int left, int bottom, int right) {
  return top >= 1 && left >= 1 && bottom <= g_screen.Rows() && right <= kCols && top <= bottom &&
         left <= right;
}

}  // namespace

ScreenBuffer& Screen() { return g_screen; }

int ScreenRows() { return g_screen.Rows(); }

CellWord& CellAt(int row, int col) { return Cell(Index(row, col)); }

void Locate(int row, int col) {
  g_screen.row = std::clamp(row, 1, g_screen.Rows());
  g_screen.col = std::clamp(col, 1, kCols);
}
void LocateRow(int row) { g_screen.row = std::clamp(row, 1, g_screen.Rows()); }
void LocateColumn(int col) { g_screen.col = std::clamp(col, 1, kCols); }
int CursorRow() { return g_screen.row; }
int CursorColumn() { return g_screen.col; }

void SetCursorShape(int start, int stop, bool visible) {
  g_screen.cursorStart = start;
  g_screen.cursorStop = stop;
  g_screen.cursorVisible = visible;
}
void ShowCursor(bool visible) { g_screen.cursorVisible = visible; }

void SetColour(int foreground, int background) {
  // Foreground 16-31 is the blinking form of 0-15, as on the PC.
  int attr = (foreground & 15) | ((background & 7) << 4);
  if (foreground & 16) attr |= 0x80;
  g_screen.colour = attr;
}

void ClearScreen() {
  const CellWord blank = MakeCell(' ', static_cast<uint8_t>(g_screen.colour));
  g_screen.cells.fill(blank);
  std::fill(g_screen.below.begin(), g_screen.below.end(), blank);
  g_screen.row = 1;
  g_screen.col = 1;
}

namespace {
void ScrollUpOne() {
  const int all = AllCells();
  for (int i = kCols; i < all; ++i) Cell(i - kCols) = Cell(i);
  for (int i = all - kCols; i < all; ++i) Cell(i) = MakeCell(' ', static_cast<uint8_t>(g_screen.colour));
}
void NextLine() {
  g_screen.col = 1;
  if (g_screen.row >= g_screen.Rows()) ScrollUpOne();
  else ++g_screen.row;
}
}  // namespace

void PrintText(std::string_view text, bool newline) {
  for (unsigned char c : text) {
    if (c == '\r') { g_screen.col = 1; continue; }
    if (c == '\n') { NextLine(); continue; }
    CellAt(g_screen.row, g_screen.col) = MakeCell(c, static_cast<uint8_t>(g_screen.colour));
    if (g_screen.col == kCols) NextLine();
    else ++g_screen.col;
  }
  if (newline) NextLine();
}

void PrintColored(std::string_view text, int colour) {
  int i = Index(g_screen.row, g_screen.col);
  const bool keep = (colour & 0xFF) == 0xFF;
  const int all = AllCells();
  for (unsigned char c : text) {
    if (i >= all) break;  // text past the last cell is dropped
    CellWord& w = Cell(i++);
    w = MakeCell(c, keep ? CellAttr(w) : static_cast<uint8_t>(colour));
  }
}

void ClearToLineEnd(int colour) {
  const bool keep = (colour & 0xFF) == 0xFF;
  for (int c = g_screen.col; c <= kCols; ++c) {
    CellWord& w = CellAt(g_screen.row, c);
    w = MakeCell(' ', keep ? CellAttr(w) : static_cast<uint8_t>(colour));
  }
}

void PaintBox(int top, int left, int bottom, int right, int colour) {
  if (!InRect(top, left, bottom, right)) return;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      CellWord& w = CellAt(r, c);
      w = MakeCell(CellChar(w), static_cast<uint8_t>(colour));
    }
}

void SaveBox(int top, int left, int bottom, int right, std::span<CellWord> buffer) {
  if (!InRect(top, left, bottom, right)) return;
  size_t k = 0;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right && k < buffer.size(); ++c) buffer[k++] = CellAt(r, c);
}

void RestoreBox(int top, int left, int bottom, int right, std::span<const CellWord> buffer) {
  if (!InRect(top, left, bottom, right)) return;
  size_t k = 0;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right && k < buffer.size(); ++c) CellAt(r, c) = buffer[k++];
}

void ReadScreenText(int row, int col, std::string& text) {
  int i = Index(row, col);
  const int all = AllCells();
  for (char& ch : text) {
    if (i < 0 || i >= all) break;
    ch = static_cast<char>(CellChar(Cell(i++)));
  }
}

std::string ReadScreenText(int row, int col, int length) {
  std::string s(static_cast<size_t>(std::max(length, 0)), ' ');
  ReadScreenText(row, col, s);
  return s;
}

void CopyToScreen(std::span<const CellWord> source, int sourceIndex, int screenOffset, int words,
                  bool backwards) {
  int cell = screenOffset / 2;
  const int step = backwards ? -1 : 1;
  for (int k = 0; k < words; ++k, cell += step, sourceIndex += step) {
    if (cell < 0 || cell >= kCells || sourceIndex < 0 ||
        sourceIndex >= static_cast<int>(source.size()))
      break;
    g_screen.cells[cell] = source[sourceIndex];
  }
}

void CopyFromScreen(int screenOffset, std::span<CellWord> dest, int destIndex, int words,
                    bool backwards) {
  int cell = screenOffset / 2;
  const int step = backwards ? -1 : 1;
  for (int k = 0; k < words; ++k, cell += step, destIndex += step) {
    if (cell < 0 || cell >= kCells || destIndex < 0 || destIndex >= static_cast<int>(dest.size()))
      break;
    dest[destIndex] = g_screen.cells[cell];
  }
}

void CopyWithinScreen(int fromOffset, int toOffset, int words, bool backwards) {
  int from = fromOffset / 2;
  int to = toOffset / 2;
  const int step = backwards ? -1 : 1;
  for (int k = 0; k < words; ++k, from += step, to += step) {
    if (from < 0 || from >= kCells || to < 0 || to >= kCells) break;
    g_screen.cells[to] = g_screen.cells[from];
  }
}

void ScrollBoxLeft(int top, int left, int bottom, int right, int n) {
  if (!InRect(top, left, bottom, right) || n <= 0) return;
  n = std::min(n, right - left + 1);
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right - n; ++c) CellAt(r, c) = CellAt(r, c + n);
    for (int c = right - n + 1; c <= right; ++c)
      CellAt(r, c) = MakeCell(' ', CellAttr(CellAt(r, c)));
  }
}

void ScrollBoxRight(int top, int left, int bottom, int right, int n) {
  if (!InRect(top, left, bottom, right) || n <= 0) return;
  n = std::min(n, right - left + 1);
  for (int r = top; r <= bottom; ++r) {
    for (int c = right; c >= left + n; --c) CellAt(r, c) = CellAt(r, c - n);
    for (int c = left; c < left + n; ++c) CellAt(r, c) = MakeCell(' ', CellAttr(CellAt(r, c)));
  }
}

int MouseReset() { return 0; }

std::string RowText(int row) {
  std::string out;
  for (int c = 1; c <= kCols; ++c) {
    uint8_t ch = CellChar(CellAt(row, c));
    AppendUtf8(out, ch == 0 ? U' ' : Cp437ToUnicode(ch));
  }
  return out;
}

std::string ScreenText() {
  std::string out;
  for (int r = 1; r <= g_screen.Rows(); ++r) {
    out += RowText(r);
    out += '\n';
  }
  return out;
}

}  // namespace console
