#include "console/terminal/narrow_glyphs.h"

#include <string_view>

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

}  // namespace console
