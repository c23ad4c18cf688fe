#pragma once
// Drawing the 80 x 25 cells on the real terminal: each PC attribute becomes a curses look
// (colour pair and attributes, or reverse, bold and underline without colours) once, and a
// cell is drawn as its CP437 character in Unicode, or, where the locale is not UTF-8, as
// what the locale can show (the line-drawing set, the nearest ASCII character).
#include <array>
#include <map>

#include "console/screen.h"
#include "console/terminal/curses.h"

namespace console {

class CellPainter {
 public:
  // After start_color() where the terminal has colours; utf8: the locale's character set.
  void Start(bool colour, bool sixteenColours, bool utf8);
  void UseColours(bool colour, bool sixteenColours);
  void Draw(int row, int column, CellWord w);  // 0-based row and column

 private:
  static constexpr int kNoAttr = -1;
  struct Look {
    attr_t attrs = 0;
    short pair = 0;
  };
  // A character as the locale shows it: the character, and A_ALTCHARSET for a line.
  struct Glyph {
    wchar_t ch = L' ';
    attr_t attrs = 0;
  };
  Look LookOf(uint8_t attr);
  short PairFor(short fg, short bg);
  void MakeGlyphs(bool utf8);

  bool colour_ = false;
  bool sixteen_ = false;
  std::array<int, 256> attrCache_{};
  std::array<Look, 256> looks_{};
  std::array<Glyph, 256> glyphs_{};
  std::map<int, short> pairs_;
  int nextPair_ = 1;
};

}  // namespace console
