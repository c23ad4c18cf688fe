#include "charts/graphics/font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "charts/graphics/draw.h"

namespace charts {
namespace {

int Nearest(double v) { return static_cast<int>(std::nearbyint(v)); }

struct Clip {
  int left, top, right, bottom;
};

void FillClipped(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour, const Clip* clip) {
  if (clip) {
    x1 = std::max(x1, clip->left), y1 = std::max(y1, clip->top);
    x2 = std::min(x2, clip->right), y2 = std::min(y2, clip->bottom);
    if (x1 > x2 || y1 > y2) return;
  }
  FillBox(fb, x1, y1, x2, y2, colour);
}

void Glyph(Framebuffer& fb, const Font& font, int x, int y, int glyph, int colour, double size,
           bool bold, const Clip* clip) {
  if (glyph < 1 || glyph > kGlyphCount) return;
  if (size < 0.001) size = 1.0;
  int w = static_cast<int>(std::floor(size - 0.1));
  if (bold) w += static_cast<int>(std::floor(size)) / 10 + 1;
  const std::vector<uint8_t>& data = font.glyphs[glyph - 1];
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    int a = data[i], b = data[i + 1];
    FillClipped(fb, x + Nearest((a % 16) * size), y + Nearest((a / 16) * size),
                x + Nearest((b % 16) * size) + w, y + Nearest((b / 16) * size) + w, colour, clip);
  }
}

}  // namespace

void DrawGlyph(Framebuffer& fb, const Font& font, int x, int y, int glyph, int colour,
               double size, bool bold) {
  Glyph(fb, font, x, y, glyph, colour, size, bold, nullptr);
}

void LocateGrid(Framebuffer& fb, int row, int col) {
  fb.textRow = std::clamp(row, 1, kTextRows);
  fb.textCol = std::clamp(col, 1, fb.textColumns);
}

void PrintGrid(Framebuffer& fb, const Font& font, std::string_view text, int colour) {
  const int cw = CellWidth(fb), ch = CellHeight(fb);
  for (char c : text) {
    if (fb.textCol > fb.textColumns) break;
    int x = (fb.textCol - 1) * cw, y = (fb.textRow - 1) * ch;
    Clip cell{x, y, x + cw - 1, y + ch - 1};
    FillBox(fb, cell.left, cell.top, cell.right, cell.bottom, 0);
    int glyph = static_cast<unsigned char>(c) - 31;
    Glyph(fb, font, x + 1, y + (ch - 8) / 3, glyph, colour, 1.0, false, &cell);
    ++fb.textCol;
  }
}

}  // namespace charts
