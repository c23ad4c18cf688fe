#pragma once
// Lines in braille cells of 2 x 4 dots, for the charts and plots drawn in text: the
// dots of each cell and the colour of the last dot set in it.
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace charts {

// The braille dot bit of the dot (x, y) of a cell, y from the top.
inline constexpr uint8_t kBrailleDotBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
inline constexpr char32_t kBrailleBlank = U'\u2800';

class DotCanvas {
 public:
  DotCanvas(int cols, int rows)
      : cols_(cols), rows_(rows), bits_(static_cast<size_t>(cols) * rows), fg_(bits_.size(), -1) {}
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  int Width() const { return cols_ * 2; }
  int Height() const { return rows_ * 4; }
  // y counts from the bottom dot row up; dots off the canvas are ignored.
  void Set(int x, int y, int fg = -1) {
    const int top = Height() - 1 - y;
    if (x < 0 || top < 0 || x >= Width() || top >= Height()) return;
    const size_t i = static_cast<size_t>(top / 4) * cols_ + x / 2;
    bits_[i] |= kBrailleDotBits[top % 4][x % 2];
    fg_[i] = static_cast<int8_t>(fg);
  }
  // A line of dots; pattern's bits, from the highest, say which dots of each eight are set.
  void Line(int x0, int y0, int x1, int y1, int fg = -1, uint8_t pattern = 0xFF) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy, step = 0;
    for (;;) {
      if (pattern & (0x80 >> (step++ % 8))) Set(x0, y0, fg);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  // The dots of cell (row, col) from the top left, 0-based; 0 when none.
  uint8_t Bits(int row, int col) const { return bits_[static_cast<size_t>(row) * cols_ + col]; }
  int Colour(int row, int col) const { return fg_[static_cast<size_t>(row) * cols_ + col]; }
  char32_t Braille(int row, int col) const { return kBrailleBlank + Bits(row, col); }

 private:
  int cols_, rows_;
  std::vector<uint8_t> bits_;
  std::vector<int8_t> fg_;
};

}  // namespace charts
