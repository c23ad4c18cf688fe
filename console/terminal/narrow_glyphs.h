#pragma once
// The code page 437 characters on a terminal whose locale is not UTF-8: boxes and lines in
// the terminal's line-drawing set, every other character as the nearest plain ASCII one,
// so that no byte goes out that the locale cannot show.
#include <cstdint>

namespace console {

struct NarrowGlyph {
  char lineSetKey = 0;  // the line-drawing character (terminfo's acsc name), or 0
  char ascii = ' ';     // otherwise, and where the terminal has no line-drawing set
};

NarrowGlyph NarrowGlyphOf(uint8_t cp437);

// The nearest ASCII character to a code point, for text drawn outside the cells (the text
// chart): lines as - | +, blocks and shades as # and the like, braille dots as '.'.
char AsciiOfCodePoint(char32_t cp);

}  // namespace console
