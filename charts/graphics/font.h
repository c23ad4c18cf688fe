#pragma once
// The chart font: 95 glyphs (codes 32 to 126), each a list of filled rectangles whose corners
// are points of a 16 x 16 grid (x = byte mod 16, y = byte div 16).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "charts/graphics/framebuffer.h"
#include "services/result.h"

namespace charts {

constexpr int kFirstGlyph = 32;
constexpr int kLastGlyph = 126;
constexpr int kGlyphCount = kLastGlyph - kFirstGlyph + 1;

struct Font {
  int recordLength = 0;
  std::array<std::vector<uint8_t>, kGlyphCount> glyphs;  // the data bytes of each glyph
};

// Reads a font file image: record 1 gives the record length as decimal text, records 2 to 96
// the glyphs (byte 1 the data length, then the data). Fails with the reason when the image
// is short, the record length is unusable or a glyph's length runs past its record.
services::Result<Font> ParseFont(std::span<const uint8_t> image);
// Loads the named font file of the current directory (name case does not matter); the
// failure says why, without the file's name (the caller names it).
services::Result<Font> LoadFontFile(std::string_view name);
// The file image of a font (record 1 the length text padded with blanks, glyphs zero-padded).
std::vector<uint8_t> FontImage(const Font& font);

// Draws glyph (code - 31) at (x, y) scaled by size: each pair of points fills the box between
// them, corners taken to the nearest pixel (halves to the even neighbour), the far corner
// widened by the stroke width. Codes outside 32 to 126 draw nothing.
void DrawGlyph(Framebuffer& fb, const Font& font, int x, int y, int glyph, int colour,
               double size, bool bold);

// Ordinary text on the character grid: the glyphs at size 1.0 in the cells from the text
// cursor on, each cell cleared first; the cursor moves on. Rows and columns are 1-based.
void LocateGrid(Framebuffer& fb, int row, int col);
void PrintGrid(Framebuffer& fb, const Font& font, std::string_view text, int colour);

// The readable source of a font and back: a "record" line and one "char" block a glyph,
// either a picture (rows of '#' and '.') or explicit "box x0 y0 x1 y1" lines.
services::Result<Font> CompileFontText(std::string_view text);
std::string FontText(const Font& font);

}  // namespace charts
