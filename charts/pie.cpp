// The tilted 3-D pie.
#include <algorithm>
#include <cmath>

#include "charts/chart.h"
#include "charts/graphics/draw.h"
#include "services/text.h"

namespace charts {
namespace {

// A slice too narrow for a flood fill from a point inside it (the point may fall on its
// edges or outside it) is painted pixel by pixel: the top between its two radius lines,
// and the rim below the front of it. The white edges stay.
void PaintNarrowSlice(Framebuffer& fb, int cx, int cy, int r, double a, int h, double s,
                      double e, double rimStart, bool rim, const Tile& pattern) {
  constexpr double kTwoPi = 2 * 3.1415926;
  const int border = BorderColour(fb);
  auto paint = [&](int x, int y) {
    if (fb.Inside(x, y) && fb.At(x, y) != border)
      fb.pixels[static_cast<size_t>(y) * fb.width + x] = TileColour(fb, pattern, x, y);
  };
  // The wedge lies within the box of its centre and three points of its arc (it is narrow).
  double x0 = cx, x1 = cx, y0 = cy, y1 = cy;
  for (double t : {s, (s + e) / 2, e}) {
    x0 = std::min(x0, cx + std::cos(t) * r), x1 = std::max(x1, cx + std::cos(t) * r);
    y0 = std::min(y0, cy - std::sin(t) * r * a), y1 = std::max(y1, cy - std::sin(t) * r * a);
  }
  for (int y = static_cast<int>(std::floor(y0)) - 2; y <= static_cast<int>(std::ceil(y1)) + 2; ++y)
    for (int x = static_cast<int>(std::floor(x0)) - 2; x <= static_cast<int>(std::ceil(x1)) + 2; ++x) {
      const double dx = x - cx, dy = (cy - y) / a;
      if (dx * dx + dy * dy >= static_cast<double>(r) * r) continue;
      double t = std::atan2(dy, dx);
      if (t < 0) t += kTwoPi;
      if (t > s && t < e) paint(x, y);
    }
  if (!rim) return;
  const int left = NearestEven(cx + std::cos(rimStart) * r), right = NearestEven(cx + std::cos(e) * r);
  for (int x = std::min(left, right) + 1; x < std::max(left, right); ++x) {
    const double dx = x - cx;
    const double front = cy + a * std::sqrt(std::max(0.0, static_cast<double>(r) * r - dx * dx));
    for (int y = static_cast<int>(std::ceil(front)) + 1; y < front + h; ++y) paint(x, y);
  }
}

}  // namespace

void DrawPieChart(ChartScreen& cs, const ChartData& data) {
  using namespace setting;
  constexpr double kPi = 3.1415926;
  int r = 164, cx = 300, cy = 180;
  if (cs.Code() == 8) r = 210, cy = 240;
  if (cs.Code() == 4) r = 80, cx = 140, cy = 100;
  SetTextSize(cs, 10);
  const int cell = cs[kCellHeight];
  const int n = static_cast<int>(data.category.size()) - 1;
  const int white = BorderColour(cs.fb);

  // Values below 0 have no share; with nothing to share only the title is drawn.
  double total = 0;
  for (int i = 0; i < n; ++i) total += std::max(0.0f, data.values[i]);
  const double a = std::cos(cs[kTilt] * (22.0 / 7.0) / 180.0);
  const int h = r / 5;
  DrawTitle(cs, data.title);
  if (!(total > 0)) {
    SetTextSize(cs, 12);
    return;
  }

  auto point = [&](double t, double radius, int& x, int& y) {
    x = NearestEven(cx + std::cos(t) * radius);
    y = NearestEven(cy - std::sin(t) * radius * a);
  };
  double s = 0;
  for (int i = 1; i <= n; ++i) {
    const double share = std::max(0.0f, data.values[i - 1]) / total;
    const Tile& pattern = cs.Pattern(((i - 1) % kPatternCount) + 1);
    double e = std::min(s + share * 2 * kPi, 2 * kPi);
    const double m = (s + e) / 2;
    const bool wide = e - s >= 0.1;
    if (share > 0.0001) DrawArc(cs.fb, cx, cy, r, a, s + 0.001, e, white, true);

    double s2 = s + 0.001, e2 = e;
    bool rim = true;
    if (s2 < kPi) {
      if (e > kPi) s2 = kPi;
      else rim = false;
    }
    if (rim) {
      DrawArc(cs.fb, cx, cy + h, r, a, s2, e2, white, false);
      for (double t : {s2, e2}) {
        int x, y;
        point(t, r, x, y);
        DrawLine(cs.fb, x, y, x, y + h, white);
      }
      if (wide) {
        int x, y;
        double m2 = (s2 + e2) / 2;
        point(m2, r, x, y);
        FloodFill(cs.fb, x, NearestEven(cy - std::sin(m2) * r * a + h / 2), pattern);
      }
    }
    if (wide) {
      int x, y;
      point(m, 0.8 * r, x, y);
      FloodFill(cs.fb, x, y, pattern);
    } else if (share > 0.0001) {
      PaintNarrowSlice(cs.fb, cx, cy, r, a, h, s + 0.001, e, s2, rim, pattern);
    }

    const std::string& label = data.category[i];
    double lx, ly;
    if (std::cos(m) > 0) {
      lx = cx + std::cos(m) * r + 8;
      lx += m > kPi ? h : h * std::cos(m);
    } else {
      lx = cx + std::cos(m) * r - static_cast<double>(label.size()) * cell;
    }
    ly = cy - std::sin(m) * r * a;
    ly += m > kPi ? h : -h * std::sin(m);
    // A long label stays inside the picture: moved in from the edge it would run over.
    const int shown = static_cast<int>(services::TrimTrailingBlanks(label).size());
    lx = std::clamp(lx, 2.0, std::max(2.0, static_cast<double>(cs.fb.width - 2 - shown * cell)));
    ly = std::clamp(ly, 0.0, static_cast<double>(cs.fb.height - cell));
    DrawTextAcross(cs, NearestEven(lx), NearestEven(ly), label,
                   PatternColour(cs, ((i - 1) % kPatternCount) + 1), 1.0);
    s = e;
  }
  SetTextSize(cs, 12);
  cs[kPlotLeft] = 0;
}

}  // namespace charts
