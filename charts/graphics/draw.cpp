/*
 * Turns lines, boxes, arcs, quads and tiled fills into pixels of the framebuffer. Outlines go
 * through DrawLine, which steps along a LineWalk and writes through Plot, where points off the
 * screen are dropped; FillBox and FloodFill keep to the screen by their own limits. A shape to be
 * tiled is first closed in the border colour, then FloodFill spreads from an inside point up to
 * that colour, so the order of outline and fill matters. Lines, boxes, arcs and single pixels
 * leave their end point in lastX and lastY; a flood fill does not touch it.
 */
#include "charts/graphics/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace charts {
namespace {

// Bresenham walk of one line, a pixel per step.
struct LineWalk {
  // dy is kept at zero or below, so err can hold the balance of both axes in one sum; x and y are
  // the current pixel, and x2 and y2 the last.
  int x, y, x2, y2, dx, dy, sx, sy, err;
  LineWalk(int ax, int ay, int bx, int by)
      : x(ax), y(ay), x2(bx), y2(by), dx(std::abs(bx - ax)), dy(-std::abs(by - ay)),
        sx(ax < bx ? 1 : -1), sy(ay < by ? 1 : -1), err(dx + dy) {}
  bool Done() const { return x == x2 && y == y2; }
  // The number of steps to the end, one less than the number of pixels: the longer axis moves at
  // each step.
  int Length() const { return std::max(dx, -dy); }
  void Step() {
    // Doubled once before either test, so both tests see the same error; when both hold, the step
    // is diagonal.
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
};

// Takes a colour already passed through ScreenColour, so callers convert once per shape and not
// for each pixel.
void Plot(Framebuffer& fb, int x, int y, uint8_t c) {
  if (fb.Inside(x, y)) fb.pixels[static_cast<size_t>(y) * fb.width + x] = c;
}

// The pixels a flood fill has painted, on a grid kept from fill to fill: a chart fills a
// shape for each bar and slice, and a fresh screen-sized grid for each costs more than the
// fills. Each fill clears the runs it marked, however it ends.
class FillMarks {
 public:
  // The grid only grows. It can be reused without wiping because each earlier fill has cleared its
  // own marks. Two of these must not be alive at once on one thread, since they would share the
  // marks.
  explicit FillMarks(size_t pixels) : grid_(Grid()) {
    if (grid_.size() < pixels) grid_.assign(pixels, 0);
  }
  ~FillMarks() {
    for (const auto& [at, n] : runs_) std::fill_n(grid_.begin() + static_cast<long>(at), n, 0);
  }
  // A copy would clear the shared grid when it ends, while the first object still relies on its
  // marks.
  FillMarks(const FillMarks&) = delete;
  FillMarks& operator=(const FillMarks&) = delete;
  bool Marked(size_t i) const { return grid_[i] != 0; }
  void MarkRun(size_t at, size_t n) {
    runs_.emplace_back(at, n);  // first, so a run is never marked without being cleared
    std::fill_n(grid_.begin() + static_cast<long>(at), n, 1);
  }

 private:
  // One grid for each thread, so fills on different threads do not see each other's marks.
  static std::vector<uint8_t>& Grid() {
    thread_local std::vector<uint8_t> grid;
    return grid;
  }
  std::vector<uint8_t>& grid_;
  std::vector<std::pair<size_t, size_t>> runs_;
};

}  // namespace

void SetPixel(Framebuffer& fb, int x, int y, int colour) {
  Plot(fb, x, y, ScreenColour(fb, colour));
  fb.lastX = x, fb.lastY = y;
}

void DrawLine(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour, uint16_t style) {
  uint8_t c = ScreenColour(fb, colour);
  LineWalk w(x1, y1, x2, y2);
  int bit = 15;
  for (;;) {
    if (style & (1u << bit)) Plot(fb, w.x, w.y, c);
    bit = bit == 0 ? 15 : bit - 1;
    if (w.Done()) break;
    w.Step();
  }
  fb.lastX = x2, fb.lastY = y2;
}

void DrawBox(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour) {
  DrawLine(fb, x1, y1, x2, y1, colour);
  DrawLine(fb, x2, y1, x2, y2, colour);
  DrawLine(fb, x2, y2, x1, y2, colour);
  DrawLine(fb, x1, y2, x1, y1, colour);
  // The last side ends at (x1, y1), so the end point is set again to the second corner.
  fb.lastX = x2, fb.lastY = y2;
}

void FillBox(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour) {
  uint8_t c = ScreenColour(fb, colour);
  // Corners may come in any order. Clipping before the loops keeps a huge box cheap, and a box
  // wholly off the screen leaves an empty range.
  int left = std::max(0, std::min(x1, x2)), right = std::min(fb.width - 1, std::max(x1, x2));
  int top = std::max(0, std::min(y1, y2)), bottom = std::min(fb.height - 1, std::max(y1, y2));
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) fb.pixels[static_cast<size_t>(y) * fb.width + x] = c;
  fb.lastX = x2, fb.lastY = y2;
}

void EllipsePoint(int cx, int cy, int r, double aspect, double t, int& x, int& y) {
  x = static_cast<int>(std::nearbyint(cx + std::cos(t) * r));
  y = static_cast<int>(std::nearbyint(cy - std::sin(t) * r * aspect));
}

void DrawArc(Framebuffer& fb, int cx, int cy, int r, double aspect, double start, double end,
             int colour, bool radiusLines) {
  if (end < start) std::swap(start, end);
  // Enough segments that consecutive points are at most about a pixel apart.
  int segments = std::max(8, static_cast<int>(std::ceil((end - start) * std::max(r, 1) * 1.5)));
  int px, py;
  EllipsePoint(cx, cy, r, aspect, start, px, py);
  int firstX = px, firstY = py;
  SetPixel(fb, px, py, colour);
  for (int i = 1; i <= segments; ++i) {
    // The last point uses end itself, so rounding in the division cannot leave the arc short of
    // where its radius line should meet it.
    double t = i == segments ? end : start + (end - start) * i / segments;
    int x, y;
    EllipsePoint(cx, cy, r, aspect, t, x, y);
    if (x != px || y != py) DrawLine(fb, px, py, x, y, colour);
    px = x, py = y;
  }
  if (radiusLines) {
    DrawLine(fb, cx, cy, firstX, firstY, colour);
    DrawLine(fb, cx, cy, px, py, colour);
  }
  fb.lastX = px, fb.lastY = py;
}

uint8_t TileColour(const Framebuffer& fb, std::span<const uint8_t> tile, int x, int y) {
  if (tile.empty()) return 0;
  // Bit 7 is the leftmost pixel of a byte, so x = 3 reads bit 4.
  int bit = 7 - (x & 7);
  if (fb.colours == 16) {
    size_t rows = tile.size() / 4;
    if (rows == 0) return 0;
    // A 32-byte tile has 8 rows here: y = 10 uses row 2, bytes 8 to 11, and each byte supplies one
    // bit of the colour, the first byte the lowest.
    const uint8_t* row = &tile[(static_cast<size_t>(y) % rows) * 4];
    int c = 0;
    for (int plane = 0; plane < 4; ++plane)
      if (row[plane] & (1 << bit)) c |= 1 << plane;
    return static_cast<uint8_t>(c);
  }
  uint8_t b = tile[static_cast<size_t>(y) % tile.size()];
  // Two bits a pixel from the left: x = 1 shifts by 4 and reads bits 5 and 4.
  if (fb.colours == 4) return static_cast<uint8_t>((b >> (6 - 2 * (x & 3))) & 3);
  return static_cast<uint8_t>((b >> bit) & 1);
}

void FloodFill(Framebuffer& fb, int x, int y, std::span<const uint8_t> tile) {
  const uint8_t border = static_cast<uint8_t>(BorderColour(fb));
  if (!fb.Inside(x, y) || fb.At(x, y) == border) return;
  const int w = fb.width, h = fb.height;
  FillMarks seen(static_cast<size_t>(w) * h);
  // Painted pixels are told apart by their marks, not their colour, because a tile may hold any
  // colour; without the marks the fill would return to its own pixels and not end.
  auto open = [&](int px, int py) {
    size_t i = static_cast<size_t>(py) * w + px;
    return !seen.Marked(i) && fb.pixels[i] != border;
  };
  std::vector<std::pair<int, int>> stack{{x, y}};
  while (!stack.empty()) {
    auto [sx, sy] = stack.back();
    stack.pop_back();
    // A start point may have been painted by another run since it was put on the stack.
    if (!open(sx, sy)) continue;
    int left = sx, right = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    while (right < w - 1 && open(right + 1, sy)) ++right;
    seen.MarkRun(static_cast<size_t>(sy) * w + left, static_cast<size_t>(right - left + 1));
    for (int px = left; px <= right; ++px)
      fb.pixels[static_cast<size_t>(sy) * w + px] = TileColour(fb, tile, px, sy);
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        bool o = open(px, ny);
        // One start point for each unbroken stretch is enough, since the run grows both ways when
        // it is taken up.
        if (o && !inRun) stack.emplace_back(px, ny);
        inRun = o;
      }
    }
  }
}

void FillQuad(Framebuffer& fb, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
              int fillColour) {
  const int border = BorderColour(fb);
  LineWalk a(x1, y1, x2, y2), b(x3, y3, x4, y4);
  const int na = a.Length(), nb = b.Length();
  int stepsB = 0;
  int firstAX = a.x, firstAY = a.y, firstBX = b.x, firstBY = b.y;
  // Edge a leads; edge b is walked until it has kept pace, then the two are joined.
  for (int k = 0;; ++k) {
    // Keeps b in proportion to a, rounded to the nearest step: with 4 steps on a and 10 on b, b
    // has made 3, 5, 8 and 10 steps as a makes 1 to 4.
    int target = na == 0 ? nb : (k * nb + na / 2) / na;
    while (stepsB < target && !b.Done()) b.Step(), ++stepsB;
    if (a.Done()) {
      while (!b.Done()) {
        DrawLine(fb, a.x, a.y, b.x, b.y, fillColour);
        b.Step();
      }
      DrawLine(fb, a.x, a.y, b.x, b.y, fillColour);
      break;
    }
    DrawLine(fb, a.x, a.y, b.x, b.y, fillColour);
    a.Step();
  }
  // The border goes on last because the joining lines have painted over the pixels of both edges.
  DrawLine(fb, x1, y1, x2, y2, border);
  DrawLine(fb, x3, y3, x4, y4, border);
  DrawLine(fb, firstAX, firstAY, firstBX, firstBY, border);
  DrawLine(fb, x2, y2, x4, y4, border);
}

}  // namespace charts
