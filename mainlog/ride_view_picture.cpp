#include "mainlog/ride_view_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "charts/graphics/draw.h"
#include "ridestudy/plots.h"

namespace mainlog {
namespace {

using ridestudy::Profile;

constexpr int kGlyphWidth = 8, kGlyphHeight = 8;
constexpr int kAxisColour = 7, kTextColour = 15;
constexpr int kLeft = 56, kRight = 12;  // room for the value labels; a margin

int ProfileColour(Profile p) {
  switch (p) {
    case Profile::kElevation: return 10;
    case Profile::kSpeed: return 11;
    case Profile::kHeartRate: return 12;
    case Profile::kPower: return 14;
  }
  return kTextColour;
}

void Text(charts::Framebuffer& fb, const charts::Font& font, int x, int y, std::string_view text, int colour) {
  for (char c : text) {
    charts::DrawGlyph(fb, font, x, y, static_cast<unsigned char>(c) - 31, colour, 1.0, false);
    x += kGlyphWidth;
  }
}

int TextWidth(std::string_view text) { return static_cast<int>(text.size()) * kGlyphWidth; }

std::string Number(const char* format, double v) {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// The dots of a plot's canvas as pixels from (x, y), top left: a dot is a pixel.
void PutDots(charts::Framebuffer& fb, const charts::DotCanvas& c, int x, int y, int colour) {
  for (int row = 0; row < c.Rows(); ++row)
    for (int col = 0; col < c.Cols(); ++col) {
      const uint8_t bits = c.Bits(row, col);
      if (!bits) continue;
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 2; ++dx)
          if (bits & charts::kBrailleDotBits[dy][dx])
            charts::SetPixel(fb, x + col * 2 + dx, y + row * 4 + dy, colour);
    }
}

void DrawNothing(charts::Framebuffer& fb, const charts::Font& font, std::string_view what) {
  Text(fb, font, (fb.width - TextWidth(what)) / 2, fb.height / 2, what, kTextColour);
}

void DrawProfiles(charts::Framebuffer& fb, const ridestudy::Track& track, const charts::Font& font) {
  constexpr int kTitle = 14, kMilesRow = 16, kGap = 6;
  std::vector<Profile> shown;
  for (Profile p : ridestudy::kProfiles)
    if (ridestudy::DrawProfile(track, p, 1, 1)) shown.push_back(p);
  if (shown.empty()) return DrawNothing(fb, font, "The recording holds no channel against distance.");
  const int panel = (fb.height - kMilesRow) / static_cast<int>(shown.size());
  const int cols = (fb.width - kLeft - kRight) / 2;
  const int rows = std::max(1, (panel - kTitle - kGap) / 4);
  double miles = 0;
  int bottom = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    const Profile p = shown[i];
    const auto plot = ridestudy::DrawProfile(track, p, cols, rows);
    if (!plot) continue;
    miles = plot->miles;
    const int top = static_cast<int>(i) * panel, y = top + kTitle, h = plot->canvas.Height();
    Text(fb, font, kLeft, top + 3, ridestudy::ProfileName(p), ProfileColour(p));
    // The value axis with its ends, and the distance axis.
    charts::DrawLine(fb, kLeft - 2, y, kLeft - 2, y + h, kAxisColour);
    charts::DrawLine(fb, kLeft - 2, y + h, kLeft + plot->canvas.Width(), y + h, kAxisColour);
    for (int tick : {y, y + h / 2, y + h - 1}) charts::DrawLine(fb, kLeft - 6, tick, kLeft - 3, tick, kAxisColour);
    const std::string high = Number("%.0f", plot->high), low = Number("%.0f", plot->low);
    Text(fb, font, kLeft - 8 - TextWidth(high), y, high, kTextColour);
    Text(fb, font, kLeft - 8 - TextWidth(low), y + h - kGlyphHeight, low, kTextColour);
    // Faint half-way line, so a value can be read off.
    charts::DrawLine(fb, kLeft, y + h / 2, kLeft + plot->canvas.Width(), y + h / 2, 8, 0x8888);
    PutDots(fb, plot->canvas, kLeft, y, ProfileColour(p));
    bottom = y + h;
  }
  // Miles along the bottom at a round step: 1, 2 or 5 times a power of ten, four to ten marks.
  const int width = cols * 2;
  if (!(miles > 0)) return;
  const double ten = std::pow(10.0, std::floor(std::log10(miles / 4)));
  double step = ten;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (miles / (m * ten) <= 10) {
      step = m * ten;
      break;
    }
  for (int k = 0; k * step <= miles * 1.0001; ++k) {
    const int x = kLeft + static_cast<int>(std::lround(k * step / miles * (width - 1)));
    charts::DrawLine(fb, x, bottom + 1, x, bottom + 3, kAxisColour);
    const std::string label = Number("%g", k * step);
    Text(fb, font, std::clamp(x - TextWidth(label) / 2, 0, fb.width - TextWidth(label)), bottom + 5, label, kTextColour);
  }
  const std::string unit = "miles";
  Text(fb, font, kLeft + width - TextWidth(unit), bottom + 5 + kGlyphHeight + 2, unit, kAxisColour);
}

void DrawMapPicture(charts::Framebuffer& fb, const ridestudy::Track& track, const charts::Font& font) {
  constexpr int kTop = 16, kBottom = 28, kSide = 16;
  const int cols = (fb.width - 2 * kSide) / 2, rows = (fb.height - kTop - kBottom) / 4;
  const auto map = ridestudy::DrawMap(track, cols, rows);
  if (!map) return DrawNothing(fb, font, "The recording holds no track to draw.");
  Text(fb, font, kSide, 3, "Map, north up", kTextColour);
  charts::DrawBox(fb, kSide - 2, kTop - 2, kSide + map->canvas.Width() + 1, kTop + map->canvas.Height() + 1, 8);
  PutDots(fb, map->canvas, kSide, kTop, 14);
  // North: an arrow in the top right corner.
  const int nx = fb.width - kSide - 12, ny = kTop + 8;
  charts::DrawLine(fb, nx, ny + 8, nx, ny + 30, kTextColour);
  charts::DrawLine(fb, nx, ny + 8, nx - 4, ny + 14, kTextColour);
  charts::DrawLine(fb, nx, ny + 8, nx + 4, ny + 14, kTextColour);
  Text(fb, font, nx - 3, ny - 4, "N", kTextColour);
  // The scale: its length in dots of the map, which are pixels here.
  const int length = map->scaleCells * 2, sy = fb.height - kBottom + 12;
  charts::DrawLine(fb, kSide, sy, kSide + length, sy, kTextColour);
  charts::DrawLine(fb, kSide, sy - 3, kSide, sy + 3, kTextColour);
  charts::DrawLine(fb, kSide + length, sy - 3, kSide + length, sy + 3, kTextColour);
  Text(fb, font, kSide + length + 8, sy - kGlyphHeight / 2, Number("%g mi", map->miles), kTextColour);
}

}  // namespace

charts::Framebuffer DrawRidePicture(const ridestudy::Track& track, RidePicture which, const charts::Font& font) {
  charts::Framebuffer fb = charts::MakeFramebuffer(charts::GraphicsMode::kVga640x480x16);
  fb.height = kRidePictureHeight;
  fb.pixels.assign(static_cast<size_t>(fb.width) * fb.height, 0);
  if (which == RidePicture::kProfiles) DrawProfiles(fb, track, font);
  else DrawMapPicture(fb, track, font);
  return fb;
}

charts::Framebuffer DrawRideSheet(const ridestudy::Track& track, const charts::Font& font) {
  const charts::Framebuffer profiles = DrawRidePicture(track, RidePicture::kProfiles, font);
  const charts::Framebuffer map = DrawRidePicture(track, RidePicture::kMap, font);
  charts::Framebuffer sheet = profiles;
  sheet.height = profiles.height + map.height;
  sheet.pixels.insert(sheet.pixels.end(), map.pixels.begin(), map.pixels.end());
  return sheet;
}

}  // namespace mainlog
