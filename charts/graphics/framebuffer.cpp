/*
 * Sets up the in-memory screen of a graphics mode and maps chart colour numbers to what that
 * screen can show. MakeFramebuffer fixes the size and the number of colours, and that number alone
 * then picks the table in Palette and the rule in ScreenColour, so ScreenColour's results are
 * valid indexes into the palette. ClearFramebuffer blanks the pixels and resets both cursors.
 */
#include "charts/graphics/framebuffer.h"

#include <array>

namespace charts {
namespace {

constexpr std::array<Rgb, 16> kSixteen = {{
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
}};
// The 4-colour screen's usual palette: black, cyan, magenta, white.
constexpr std::array<Rgb, 4> kFour = {{{0, 0, 0}, {85, 255, 255}, {255, 85, 255}, {255, 255, 255}}};
constexpr std::array<Rgb, 2> kTwo = {{{0, 0, 0}, {255, 255, 255}}};

}  // namespace

Framebuffer MakeFramebuffer(GraphicsMode mode) {
  Framebuffer fb;
  fb.mode = mode;
  switch (mode) {
    case GraphicsMode::kCga320x200x4:
      // Half the usual text columns keep the character cell 8 pixels wide: 320 / 40.
      fb.width = 320, fb.height = 200, fb.colours = 4, fb.textColumns = 40;
      break;
    case GraphicsMode::kEga640x350x16:
      fb.width = 640, fb.height = 350, fb.colours = 16;
      break;
    case GraphicsMode::kEga640x350x2:
      fb.width = 640, fb.height = 350, fb.colours = 2;
      break;
    case GraphicsMode::kVga640x480x16:
      fb.width = 640, fb.height = 480, fb.colours = 16;
      break;
    case GraphicsMode::kVga640x480x2:
      fb.width = 640, fb.height = 480, fb.colours = 2;
      break;
    case GraphicsMode::kHerc720x348x2:
      fb.width = 720, fb.height = 348, fb.colours = 2;
      break;
  }
  fb.pixels.assign(static_cast<size_t>(fb.width) * fb.height, 0);
  return fb;
}

void ClearFramebuffer(Framebuffer& fb) {
  std::fill(fb.pixels.begin(), fb.pixels.end(), 0);
  // A new framebuffer has its graphics cursor at 0, 0; clearing moves it to the centre, 320, 240
  // on a 640 x 480 screen.
  fb.lastX = fb.width / 2;
  fb.lastY = fb.height / 2;
  fb.textRow = fb.textCol = 1;
}

std::span<const Rgb> Palette(const Framebuffer& fb) {
  if (fb.colours == 16) return kSixteen;
  if (fb.colours == 4) return kFour;
  return kTwo;
}

uint8_t ScreenColour(const Framebuffer& fb, int colour) {
  if (colour <= 0) return 0;
  if (fb.colours == 16) return static_cast<uint8_t>(colour & 15);
  // The colours cycle through 1, 2, 3: 4 gives 3 % 3 + 1 = 1, and 15 gives 14 % 3 + 1 = 3.
  if (fb.colours == 4) return static_cast<uint8_t>((colour - 1) % 3 + 1);
  return 1;
}

}  // namespace charts
