// The readable glyph sources of the font files.
#include <algorithm>
#include <array>
#include <charconv>
#include <sstream>

#include "exchange/font_file.h"
#include "services/text.h"

namespace exchange {
namespace {

using Bitmap = std::array<std::array<bool, 16>, 16>;

// Rectangles of a picture: each run of set pixels in a row, extended down over the rows
// that have exactly the same run.
std::vector<uint8_t> BoxesOf(const Bitmap& bm, int rows) {
  std::array<std::array<bool, 16>, 16> used{};
  std::vector<uint8_t> out;
  auto runAt = [&](int y, int x0, int x1) {
    if (y >= rows) return false;
    for (int x = x0; x <= x1; ++x)
      if (!bm[y][x] || used[y][x]) return false;
    return (x0 == 0 || !bm[y][x0 - 1]) && (x1 == 15 || !bm[y][x1 + 1]);
  };
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < 16; ++x) {
      if (!bm[y][x] || used[y][x]) continue;
      int x1 = x;
      while (x1 < 15 && bm[y][x1 + 1] && !used[y][x1 + 1]) ++x1;
      int y1 = y;
      while (runAt(y1 + 1, x, x1)) ++y1;
      for (int yy = y; yy <= y1; ++yy)
        for (int xx = x; xx <= x1; ++xx) used[yy][xx] = true;
      out.push_back(static_cast<uint8_t>(y * 16 + x));
      out.push_back(static_cast<uint8_t>(y1 * 16 + x1));
      x = x1;
    }
  return out;
}

bool ParseInt(std::string_view s, int& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

services::Result<Font> CompileFontText(std::string_view text) {
  Font f;
  std::array<bool, kGlyphCount> seen{};
  int recordLength = 0;
  int glyph = -1;  // index of the open char block
  Bitmap bm{};
  int rows = 0;
  bool boxes = false;
  int lineNo = 0;
  auto fail = [&](const std::string& why) -> services::Result<Font> {
    return services::Fail("line " + std::to_string(lineNo) + ": " + why);
  };
  // A text that ends with a line end (or is empty) has an empty line after it, which
  // counts inside an open char block.
  std::vector<std::string> lines = services::SplitLines(text);
  if (text.empty() || text.back() == '\n') lines.emplace_back();
  for (const std::string& line : lines) {
    ++lineNo;
    auto words = services::SplitWords(line);
    if (glyph < 0) {
      if (words.empty() || words[0][0] == '#') continue;
      if (words[0] == "record") {
        if (words.size() != 2 || !ParseInt(words[1], recordLength) || recordLength < 2 ||
            recordLength > 4096)
          return fail("record wants a length from 2 to 4096");
      } else if (words[0] == "char") {
        int code;
        if (words.size() < 2 || !ParseInt(words[1], code) || code < kFirstGlyph ||
            code > kLastGlyph)
          return fail("char wants a code from 32 to 126");
        glyph = code - kFirstGlyph;
        if (seen[glyph]) return fail("character " + std::to_string(code) + " given twice");
        seen[glyph] = true;
        bm = {};
        rows = 0;
        boxes = false;
      } else {
        return fail("expected record or char");
      }
      continue;
    }
    // Inside a char block.
    if (!words.empty() && words[0] == "end") {
      if (!boxes) f.glyphs[glyph] = BoxesOf(bm, rows);
      glyph = -1;
      continue;
    }
    if (!words.empty() && (words[0] == "box" || words[0] == "tail")) {
      if (rows > 0) return fail("a glyph is either a picture or boxes");
      boxes = true;
      size_t want = words[0] == "box" ? 5 : 2;
      if (words.size() != want) return fail("box wants x0 y0 x1 y1, tail one byte");
      std::vector<int> v;
      for (size_t i = 1; i < words.size(); ++i) {
        int n;
        if (!ParseInt(words[i], n) || n < 0 || n > (want == 5 ? 15 : 255))
          return fail("box corners are 0 to 15, a tail byte 0 to 255");
        v.push_back(n);
      }
      auto& g = f.glyphs[glyph];
      if (want == 5) {
        g.push_back(static_cast<uint8_t>(v[1] * 16 + v[0]));
        g.push_back(static_cast<uint8_t>(v[3] * 16 + v[2]));
      } else {
        g.push_back(static_cast<uint8_t>(v[0]));
      }
      continue;
    }
    if (boxes) return fail("a glyph is either a picture or boxes");
    if (line.size() > 16) return fail("a picture row has at most 16 pixels");
    if (rows == 16) return fail("a picture has at most 16 rows");
    for (size_t x = 0; x < line.size(); ++x) {
      if (line[x] == '#') bm[rows][x] = true;
      else if (line[x] != '.' && line[x] != ' ') return fail("a picture uses '#' and '.'");
    }
    ++rows;
  }
  if (glyph >= 0) return fail("char block without end");
  int needed = 2;
  for (auto& g : f.glyphs) needed = std::max<int>(needed, static_cast<int>(g.size()) + 1);
  if (recordLength == 0) recordLength = needed;
  if (needed > recordLength)
    return fail("a glyph needs " + std::to_string(needed) + " bytes, more than its record");
  f.recordLength = recordLength;
  return f;
}

std::string FontText(const Font& font) {
  std::ostringstream out;
  out << "# Chart font: one block a character, a picture of '#' and '.' on the 16 x 16 grid\n"
      << "# (top row y = 0) or the boxes of the glyph data.\n";
  out << "record " << font.recordLength << "\n";
  for (int g = 0; g < kGlyphCount; ++g) {
    const auto& data = font.glyphs[g];
    int code = g + kFirstGlyph;
    out << "\nchar " << code << " " << static_cast<char>(code) << "\n";
    Bitmap bm{};
    int maxX = -1, maxY = -1;
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
      int a = data[i], b = data[i + 1];
      for (int y = std::min(a / 16, b / 16); y <= std::max(a / 16, b / 16); ++y)
        for (int x = std::min(a % 16, b % 16); x <= std::max(a % 16, b % 16); ++x) {
          bm[y][x] = true;
          maxX = std::max(maxX, x), maxY = std::max(maxY, y);
        }
    }
    if (BoxesOf(bm, maxY + 1) == data) {
      for (int y = 0; y <= maxY; ++y) {
        for (int x = 0; x <= maxX; ++x) out << (bm[y][x] ? '#' : '.');
        out << "\n";
      }
    } else {
      for (size_t i = 0; i + 1 < data.size(); i += 2)
        out << "box " << data[i] % 16 << " " << data[i] / 16 << " " << data[i + 1] % 16 << " "
            << data[i + 1] / 16 << "\n";
      if (data.size() % 2) out << "tail " << static_cast<int>(data.back()) << "\n";
    }
    out << "end\n";
  }
  return out.str();
}

}  // namespace exchange
