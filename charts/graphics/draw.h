#pragma once
// Drawing primitives of the graphics screen. Coordinates are pixels, x to the right and
// y downwards from the top left; points off the screen are clipped. Colours are chart
// colour numbers, shown through ScreenColour.
#include <cstdint>
#include <span>

#include "charts/graphics/framebuffer.h"

namespace charts {

constexpr uint16_t kSolid = 0xFFFF;

void SetPixel(Framebuffer& fb, int x, int y, int colour);
// A line from (x1, y1) to (x2, y2). The style is a 16-bit mask taken pixel by pixel from
// bit 15, restarting with each line; a set bit is drawn, a clear bit leaves the pixel.
void DrawLine(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour,
              uint16_t style = kSolid);
void DrawBox(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour);
void FillBox(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour);

// The point of an ellipse of radius r and vertical squash aspect at angle t (radians,
// counter-clockwise from the positive x axis): (cx + cos t r, cy - sin t r aspect), to the
// nearest pixel.
void EllipsePoint(int cx, int cy, int r, double aspect, double t, int& x, int& y);
// The arc from angle start to angle end (radians, start <= end) as a connected line; with
// radiusLines the two radius lines from the centre close it into a wedge.
void DrawArc(Framebuffer& fb, int cx, int cy, int r, double aspect, double start, double end,
             int colour, bool radiusLines);

// The colour a tile gives the pixel (x, y): the tile repeats aligned to the screen's
// 8-pixel columns and to its own rows. 16-colour screens: rows of 4 plane bytes; others:
// a byte a row (8 pixels of 1 bit, or 4 of 2 bits on the 4-colour screen).
uint8_t TileColour(const Framebuffer& fb, std::span<const uint8_t> tile, int x, int y);
// Fills the 4-connected area around (x, y) up to the border colour with the tile. A start
// on the border colour or off the screen fills nothing.
void FloodFill(Framebuffer& fb, int x, int y, std::span<const uint8_t> tile);

// The area between the edges (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4): lines in the fill
// colour join matching points of the two edges as they are walked together; the two edges
// and the first and last joining lines are then set in the border colour, so the area is
// closed for a flood fill from inside.
void FillQuad(Framebuffer& fb, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
              int fillColour = 0);

}  // namespace charts
