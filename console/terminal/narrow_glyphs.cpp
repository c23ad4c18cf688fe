#include "console/terminal/narrow_glyphs.h"

#include <string_view>

#include "console/cp437.h"

namespace console {
namespace {

// Bytes 0-31, then 127, 128-175 and 224-255 as ASCII.
constexpr std::string_view kLow = " oo****o#o#oodd*><|!PS-|^v><L-^v";
constexpr std::string_view kLetters = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--//!<>";
constexpr std::string_view kGreek = "aBGpSsutFOOd8fen=+><||/~o..vn2# ";

char LineSetKeyOf(uint8_t b) {
  switch (b) {
    case 179: case 186: return 'x';
    case 180: case 181: case 182: case 185: return 'u';
    case 183: case 184: case 187: case 191: return 'k';
    case 188: case 189: case 190: case 217: return 'j';
    case 192: case 200: case 211: case 212: return 'm';
    case 193: case 202: case 207: case 208: return 'v';
    case 194: case 203: case 209: case 210: return 'w';
    case 195: case 198: case 199: case 204: return 't';
    case 196: case 205: return 'q';
    case 197: case 206: case 215: case 216: return 'n';
    case 201: case 213: case 214: case 218: return 'l';
    case 176: case 177: case 178: return 'a';
    case 219: case 220: case 221: case 222: case 223: case 254: return '0';
    case 248: return 'f';
    case 241: return 'g';
    case 7: case 249: case 250: return '~';
    case 242: return 'z';
    case 243: return 'y';
    case 227: return '{';
    case 156: return '}';
    case 4: return '`';
    case 16: case 26: return '+';
    case 17: case 27: return ',';
    case 24: case 30: return '-';
    case 25: case 31: return '.';
    default: return 0;
  }
}

char AsciiOf(uint8_t b) {
  if (b >= 32 && b < 127) return static_cast<char>(b);
  if (b < 32) return kLow[b];
  if (b == 127) return '^';
  if (b < 176) return kLetters[b - 128];
  if (b >= 224) return kGreek[b - 224];
  if (b == 179 || b == 186) return '|';
  if (b == 196 || b == 205) return '-';
  if (b <= 178 || b >= 219) return '#';
  return '+';
}

}  // namespace

NarrowGlyph NarrowGlyphOf(uint8_t b) { return {LineSetKeyOf(b), AsciiOf(b)}; }

char AsciiOfCodePoint(char32_t cp) {
  if (cp < 0x80) return cp < 0x20 ? ' ' : static_cast<char>(cp);
  if (cp >= 0x2500 && cp <= 0x257F) {  // box drawing
    switch (cp) {
      case 0x2500: case 0x2501: case 0x2504: case 0x2505: case 0x2508: case 0x2509:
      case 0x254C: case 0x254D: case 0x2550: case 0x2574: case 0x2576: return '-';
      case 0x2502: case 0x2503: case 0x2506: case 0x2507: case 0x250A: case 0x250B:
      case 0x254E: case 0x254F: case 0x2551: case 0x2575: case 0x2577: return '|';
      default: return '+';
    }
  }
  if (cp >= 0x2581 && cp <= 0x2583) return '_';  // a bar's low top
  if (cp >= 0x2580 && cp <= 0x259F) return cp == 0x2591 ? ':' : '#';
  if (cp == 0x2800) return ' ';
  if (cp > 0x2800 && cp <= 0x28FF) return '.';  // braille dots of a line
  if (cp == 0x2026) return '~';                 // the mark of a shortened text
  if (cp == 0x25CF || cp == 0x2022) return '*';
  const uint8_t b = UnicodeToCp437(cp);
  return b == '?' ? '?' : NarrowGlyphOf(b).ascii;
}

}  // namespace console
