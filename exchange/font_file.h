#pragma once
// The chart font file (.GFN): 95 glyphs (codes 32 to 126), each a list of filled rectangles
// whose corners are points of a 16 x 16 grid (x = byte mod 16, y = byte div 16); installed
// with the suite, compiled from its readable source by mkdata and drawn by vlgrph.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/result.h"

namespace exchange {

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

// The readable source of a font and back: a "record" line and one "char" block a glyph,
// either a picture (rows of '#' and '.') or explicit "box x0 y0 x1 y1" lines.
services::Result<Font> CompileFontText(std::string_view text);
std::string FontText(const Font& font);

}  // namespace exchange
