#include "charts/graphics/font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "charts/graphics/draw.h"
#include "services/files.h"

namespace charts {
namespace {

constexpr int kMaxRecordLength = 4096;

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

services::Result<Font> ParseFont(std::span<const uint8_t> image) {
  size_t p = 0;
  while (p < image.size() && image[p] == ' ') ++p;
  long length = 0;
  size_t digits = 0;
  while (p < image.size() && image[p] >= '0' && image[p] <= '9' && digits < 6)
    length = length * 10 + (image[p++] - '0'), ++digits;
  if (digits == 0 || length < 1 || length > kMaxRecordLength)
    return services::Fail("the record length in its first record is missing or unusable");
  if (image.size() < static_cast<size_t>(length) * (kGlyphCount + 1))
    return services::Fail("the file is shorter than its 96 records");
  Font f;
  f.recordLength = static_cast<int>(length);
  for (int g = 0; g < kGlyphCount; ++g) {
    const uint8_t* rec = image.data() + static_cast<size_t>(length) * (g + 1);
    int l = rec[0];
    if (l + 1 > length)
      return services::Fail("the glyph of character " + std::to_string(g + 32) +
                            " runs past its record");
    f.glyphs[g].assign(rec + 1, rec + 1 + l);
  }
  return f;
}

services::Result<Font> LoadFontFile(std::string_view name) {
  auto text = services::ReadWholeFile(name, static_cast<size_t>(kMaxRecordLength) * (kGlyphCount + 1));
  if (!text) {
    switch (text.failure().number) {
      case 53: return services::Fail("the file is missing");
      case services::kFileTooLarge: return services::Fail("the file is larger than its 96 records can be");
      default: return services::Fail("the file cannot be read");
    }
  }
  return ParseFont(std::span(reinterpret_cast<const uint8_t*>(text->data()), text->size()));
}

std::vector<uint8_t> FontImage(const Font& font) {
  int length = font.recordLength;
  for (const auto& g : font.glyphs) length = std::max<int>(length, static_cast<int>(g.size()) + 1);
  std::string head = std::to_string(length);
  length = std::max<int>(length, static_cast<int>(head.size()));
  std::vector<uint8_t> out(static_cast<size_t>(length) * (kGlyphCount + 1), 0);
  std::fill(out.begin(), out.begin() + length, ' ');
  std::copy(head.begin(), head.end(), out.begin());
  for (int g = 0; g < kGlyphCount; ++g) {
    uint8_t* rec = out.data() + static_cast<size_t>(length) * (g + 1);
    rec[0] = static_cast<uint8_t>(font.glyphs[g].size());
    std::copy(font.glyphs[g].begin(), font.glyphs[g].end(), rec + 1);
  }
  return out;
}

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
