#pragma once
// The program's one 80 x 25 text screen and the cell-level operations on it. While a
// listing is shown on a taller terminal the screen has more rows (console/tall_screen.h);
// every operation below works on all of them. Rows and columns are 1-based. A cell word holds the code page 437 character in its
// low byte and the attribute (foreground bits 0-3, background 4-6, blink 7) in its high byte.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace console {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int kCells = kRows * kCols;
constexpr int kMaxRows = 250;  // the most rows a taller terminal lends a listing
constexpr int kKeepColour = -1;  // a colour of -1 keeps each cell's attribute

using CellWord = uint16_t;

inline constexpr CellWord MakeCell(uint8_t ch, uint8_t attr) {
  return static_cast<CellWord>(ch | (attr << 8));
}
inline constexpr uint8_t CellChar(CellWord w) { return static_cast<uint8_t>(w & 0xFF); }
inline constexpr uint8_t CellAttr(CellWord w) { return static_cast<uint8_t>(w >> 8); }

// Byte offset of a cell in screen memory, two bytes a cell.
inline constexpr int ScreenOffset(int row, int col) { return ((row - 1) * kCols + (col - 1)) * 2; }

struct ScreenBuffer {
  std::array<CellWord, kCells> cells{};  // the 80 x 25 picture
  std::vector<CellWord> below;           // rows 26 and on while a listing is shown tall
  int row = 1;
  int col = 1;
  bool cursorVisible = true;
  int cursorStart = 6;
  int cursorStop = 7;
  int colour = 7;  // attribute used by PrintText and ClearScreen
  ScreenBuffer() { cells.fill(MakeCell(' ', 7)); }
  int Rows() const { return kRows + static_cast<int>(below.size()) / kCols; }
  CellWord Cell(int index) const {  // 0-based, row by row over every row
    return index < kCells ? cells[index] : below[index - kCells];
  }
};

// The program's screen. Every operation below works on it; the terminal shows it.
ScreenBuffer& Screen();

// The rows the screen has now: 25, or more while a listing is shown tall.
int ScreenRows();

CellWord& CellAt(int row, int col);

void Locate(int row, int col);
void LocateRow(int row);
void LocateColumn(int col);
int CursorRow();
int CursorColumn();
void SetCursorShape(int start, int stop, bool visible);
void ShowCursor(bool visible);

void SetColour(int foreground, int background);
void ClearScreen();
void PrintText(std::string_view text, bool newline);
void PrintColored(std::string_view text, int colour);
void ClearToLineEnd(int colour);
void PaintBox(int top, int left, int bottom, int right, int colour);

// Save and restore a rectangle; the buffer needs (bottom-top+1)*(right-left+1) words.
void SaveBox(int top, int left, int bottom, int right, std::span<CellWord> buffer);
void RestoreBox(int top, int left, int bottom, int right, std::span<const CellWord> buffer);

// Fills text (whose length the caller has set) with the characters from row, col onwards.
void ReadScreenText(int row, int col, std::string& text);
std::string ReadScreenText(int row, int col, int length);

// Word copies between memory and consecutive cells. With backwards set the copy runs from
// the given positions towards lower addresses. Offsets are byte offsets (two per cell) into
// the 80 x 25 picture.
void CopyToScreen(std::span<const CellWord> source, int sourceIndex, int screenOffset, int words,
                  bool backwards);
void CopyFromScreen(int screenOffset, std::span<CellWord> dest, int destIndex, int words,
                    bool backwards);
void CopyWithinScreen(int fromOffset, int toOffset, int words, bool backwards);

void ScrollBoxLeft(int top, int left, int bottom, int right, int n);
void ScrollBoxRight(int top, int left, int bottom, int right, int n);

// No pointer device on a terminal.
int MouseReset();
inline void MouseHide() {}
inline void MouseShow() {}

// A terminal cannot report a held Alt key; Alt-letters choose at once.
inline bool AltHeld() { return false; }

// The whole screen as lines of UTF-8 text, one a row (for dumps and tests).
std::string ScreenText();
std::string RowText(int row);

}  // namespace console
