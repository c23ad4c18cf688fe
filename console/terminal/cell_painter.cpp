#include "console/terminal/cell_painter.h"

#include <climits>
#include <cwchar>

#include "console/cp437.h"
#include "console/terminal/narrow_glyphs.h"

namespace console {
namespace {

// Curses colour numbers of the eight PC colours (black, blue, green, cyan, red, ...).
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,
                                                COLOR_CYAN,  COLOR_RED,     COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

}  // namespace

void CellPainter::Start(bool colour, bool sixteenColours, bool utf8) {
  UseColours(colour, sixteenColours);
  MakeGlyphs(utf8);
}

void CellPainter::UseColours(bool colour, bool sixteenColours) {
  colour_ = colour;
  sixteen_ = sixteenColours;
  attrCache_.fill(kNoAttr);
}

void CellPainter::MakeGlyphs(bool utf8) {
  for (int b = 0; b < 256; ++b) {
    Glyph& g = glyphs_[b];
    const char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(b));
    g = {static_cast<wchar_t>(cp), 0};
    if (utf8 || cp < 0x7F) continue;
    // A character of the locale's own set (Latin-1 has the accented letters) stays itself.
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    if (std::wcrtomb(bytes, static_cast<wchar_t>(cp), &state) != static_cast<size_t>(-1)) continue;
    const NarrowGlyph n = NarrowGlyphOf(static_cast<uint8_t>(b));
    g = {static_cast<wchar_t>(n.ascii), 0};
    if (n.lineSetKey == 0) continue;
    // The terminal's line-drawing character, or ncurses' own ASCII stand-in for it.
    const chtype acs = NCURSES_ACS(n.lineSetKey);
    if (acs & A_ALTCHARSET)
      g = {static_cast<wchar_t>(acs & A_CHARTEXT), static_cast<attr_t>(acs & A_ATTRIBUTES)};
  }
}

CellPainter::Look CellPainter::LookOf(uint8_t attr) {
  if (attrCache_[attr] != kNoAttr) return looks_[attr];
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  Look l;
  if (attr & 0x80) l.attrs |= A_BLINK;
  if (!colour_) {
    if (bg != 0) l.attrs |= A_REVERSE;
    if (fg & 8) l.attrs |= A_BOLD;
    if (fg == 1 && bg == 0) l.attrs |= A_UNDERLINE;
  } else {
    short f = kCursesColour[fg & 7];
    if (fg & 8) {
      if (sixteen_) f = static_cast<short>(f + 8);
      else l.attrs |= A_BOLD;
    }
    l.pair = PairFor(f, kCursesColour[bg]);
  }
  looks_[attr] = l;
  attrCache_[attr] = 1;
  return l;
}

short CellPainter::PairFor(short fg, short bg) {
  const int key = fg * 16 + bg;
  if (auto it = pairs_.find(key); it != pairs_.end()) return it->second;
  // Where the pairs cannot hold every combination (the Linux console has 63), the
  // terminal's own white on black, pair 0, stands for white on black.
  if (COLOR_PAIRS <= 64 && fg == COLOR_WHITE && bg == COLOR_BLACK) return pairs_[key] = 0;
  short pair = 0;
  if (nextPair_ < COLOR_PAIRS && init_pair(static_cast<short>(nextPair_), fg, bg) == OK)
    pair = static_cast<short>(nextPair_++);
  pairs_[key] = pair;
  return pair;
}

void CellPainter::Draw(int r, int c, CellWord w) {
  const Look l = LookOf(CellAttr(w));
  const Glyph& g = glyphs_[CellChar(w)];
  wchar_t text[2] = {g.ch, L'\0'};
  cchar_t cc;
  setcchar(&cc, text, l.attrs | g.attrs, l.pair, nullptr);
  mvadd_wch(r, c, &cc);  // the bottom-right cell reports ERR yet is drawn
}

}  // namespace console
