#pragma once
// The chart font drawn: glyphs on the framebuffer, and ordinary text on the character grid.
// The font file itself (its records, its readable source) is exchange/font_file.h.
#include <string_view>

#include "charts/graphics/framebuffer.h"
#include "exchange/font_file.h"

namespace charts {

using exchange::CompileFontText;
using exchange::Font;
using exchange::FontImage;
using exchange::FontText;
using exchange::kFirstGlyph;
using exchange::kGlyphCount;
using exchange::kLastGlyph;
using exchange::LoadFontFile;
using exchange::ParseFont;

// Draws glyph (code - 31) at (x, y) scaled by size: each pair of points fills the box between
// them, corners taken to the nearest pixel (halves to the even neighbour), the far corner
// widened by the stroke width. Codes outside 32 to 126 draw nothing.
void DrawGlyph(Framebuffer& fb, const Font& font, int x, int y, int glyph, int colour,
               double size, bool bold);

// Ordinary text on the character grid: the glyphs at size 1.0 in the cells from the text
// cursor on, each cell cleared first; the cursor moves on. Rows and columns are 1-based.
void LocateGrid(Framebuffer& fb, int row, int col);
void PrintGrid(Framebuffer& fb, const Font& font, std::string_view text, int colour);

}  // namespace charts
