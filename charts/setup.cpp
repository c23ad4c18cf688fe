// Adapter, patterns and text size: what the renderer sets up before it draws.
#include <cmath>
#include <cstdlib>
#include <string>

#include "charts/chart.h"

namespace charts {
namespace {

// Pattern tables: nine tiles each, the first three not used by the charts. The 16-colour
// tiles are one row of plane bytes repeated over the tile's 8 rows.
constexpr const char* kSixteenRows[9] = {
    "0,0,0,0",       "255,255,255,255", "255,0,0,0",
    "255,0,0,255",   "0,0,255,255",     "0,255,0,0",
    "0,255,255,0",   "255,255,255,0",   "255,0,255,255",
};
constexpr const char* kHerculesTable =
    "0,0,0,0\n255,255,255,255\n85,170,85,170\n"
    "170,170,170,170\n0,0,0,0\n17,17,17,17\n85,85,85,85\n255,255,255,255\n170,0,170,0\n";
constexpr const char* kFourColourTable =
    "0,0,0,0\n255,255,255,255\n85,170,85,170\n"
    "170,170,170,170\n170,85,170,85\n85,85,85,85\n10,10,10,10\n204,204,204,204\n"
    "170,204,170,204\n";

std::vector<uint8_t> ReadValues(const std::string& text) {
  std::vector<uint8_t> v;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] < '0' || text[i] > '9')) ++i;
    if (i >= text.size()) break;
    int n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') n = n * 10 + (text[i++] - '0');
    v.push_back(static_cast<uint8_t>(n));
  }
  return v;
}

}  // namespace

int NearestEven(double v) { return static_cast<int>(std::nearbyint(v)); }

int DetectAdapter() {
  const char* v = std::getenv("VLTR_GRAPHICS");
  std::string s = v ? v : "";
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (s == "vga-mono") return 7;
  if (s == "ega") return 5;
  if (s == "ega-mono") return 1;
  if (s == "cga") return 4;
  if (s == "herc") return 2;
  if (s == "mono") return 3;
  return 8;
}

int TreatedCode(int detected) {
  if (detected == 1) return 5;
  if (detected == 7) return 8;
  return detected;
}

GraphicsMode ModeForAdapter(int detected) {
  switch (detected) {
    case 1: return GraphicsMode::kEga640x350x2;
    case 2: return GraphicsMode::kHerc720x348x2;
    case 4: return GraphicsMode::kCga320x200x4;
    case 5: return GraphicsMode::kEga640x350x16;
    case 7: return GraphicsMode::kVga640x480x2;
    default: return GraphicsMode::kVga640x480x16;
  }
}

std::array<Tile, kPatternCount> LoadPatterns(int detected) {
  size_t tileLength = 4;
  std::string table;
  if (detected == 5 || detected == 8) {
    tileLength = 32;
    for (const char* row : kSixteenRows) {
      for (int r = 0; r < 8; ++r) table += std::string(row) + (r < 7 ? "," : "\n");
    }
  } else if (detected == 2) {
    table = kHerculesTable;
  } else {
    table = kFourColourTable;
  }
  std::vector<uint8_t> values = ReadValues(table);
  std::array<Tile, kPatternCount> out;
  for (int t = 0; t < 9; ++t) {
    Tile tile(values.begin() + t * tileLength, values.begin() + (t + 1) * tileLength);
    if (t >= 3) out[t - 3] = std::move(tile);
  }
  return out;
}

int PatternColour(const ChartScreen& cs, int k) {
  const Tile& p = cs.Pattern(k);
  int code = cs.Code();
  int c;
  if (code == 5 || code == 8) {
    c = 0;
    for (int b = 0; b < 4; ++b)
      if (p[b] & 0x80) c |= 1 << b;
    if (c == 0 || c == 8) c = 7;
  } else {
    c = p[0] >> 6;
    if (c == 0) c = 7;
  }
  return c;
}

void SetTextSize(ChartScreen& cs, int points) {
  cs[setting::kTextSize] = points;
  int code = cs.Code();
  cs[setting::kCellHeight] =
      (code == 2 || code == 5 || code == 8) ? points : NearestEven(points * 0.8);
}

void SetUpScreen(ChartScreen& cs, int detected) {
  cs.settings.fill(0);
  cs.detectedCode = detected;
  cs[setting::kAdapter] = detected;
  cs[setting::kFontSlot] = 1;
  SetTextSize(cs, 12);
  cs.patterns = LoadPatterns(detected);
  cs.fb = MakeFramebuffer(ModeForAdapter(detected));
  ClearFramebuffer(cs.fb);
  cs[setting::kAdapter] = TreatedCode(detected);
  SetTextSize(cs, 12);
  cs[setting::kTitleColour] = 6;
}

}  // namespace charts
