#pragma once
// The graphics screen: an in-memory framebuffer in one of the adapter's modes, one colour
// number per pixel, with the graphics cursor (the last point drawn) and the text cursor of
// the mode's character grid.
#include <cstdint>
#include <span>
#include <vector>

namespace charts {

enum class GraphicsMode {
  kCga320x200x4,
  kEga640x350x16,
  kEga640x350x2,
  kVga640x480x16,
  kVga640x480x2,
  kHerc720x348x2,
};

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct Framebuffer {
  GraphicsMode mode = GraphicsMode::kVga640x480x16;
  int width = 0;
  int height = 0;
  int colours = 16;      // 2, 4 or 16
  int textColumns = 80;  // the character grid: 80 (40 on the 320-pixel screen) by 25 rows
  std::vector<uint8_t> pixels;  // row by row from the top
  int lastX = 0, lastY = 0;     // graphics cursor
  int textRow = 1, textCol = 1; // text cursor on the character grid

  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

constexpr int kTextRows = 25;

Framebuffer MakeFramebuffer(GraphicsMode mode);
void ClearFramebuffer(Framebuffer& fb);

// The mode's colours as shown (PNG, terminal image).
std::span<const Rgb> Palette(const Framebuffer& fb);
// The brightest colour of the mode (15, 3 or 1): the border colour of every fill.
inline int BorderColour(const Framebuffer& fb) { return fb.colours - 1; }
// The screen colour a chart colour number gives in the mode. 16-colour screens show it as
// it is; 2-colour screens set every colour but 0; the 4-colour screen folds 1-15 onto 1-3
// so that no colour the charts use turns into the background (15 stays the brightest).
uint8_t ScreenColour(const Framebuffer& fb, int colour);

// Character-grid cell size in pixels.
inline int CellWidth(const Framebuffer& fb) { return fb.width / fb.textColumns; }
inline int CellHeight(const Framebuffer& fb) { return fb.height / kTextRows; }

}  // namespace charts
