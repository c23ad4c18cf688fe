// One-series and grouped 3-D bar charts.
#include <algorithm>
#include <cmath>

#include "charts/chart.h"
#include "charts/graphics/draw.h"

namespace charts {
namespace {

// Pixel positions are kept within the 16-bit range, so a wild value cannot make a line
// of billions of pixels.
int Coordinate(double v) { return NearestEven(std::clamp(v, -32768.0, 32767.0)); }

void DrawBarLegend(ChartScreen& cs, const ChartData& data) {
  using namespace setting;
  const int s = data.series;
  if (s > 6) return;
  const int left = cs[kPlotLeft], bottom = cs[kPlotBottom], width = cs[kPlotWidth];
  const int cell = cs[kCellHeight];
  DrawTextAcross(cs, left, bottom + 3 * cell + 4, data.legend[0], 2, 1.0);
  for (int k = 2; k <= s + 1; ++k) {
    int x = left + (width / 2 + 40) * (k % 2) - 20;
    int y = bottom + cell * (k / 2 + 4);
    DrawBox(cs.fb, x, y, x + cell, y + cell - 1, BorderColour(cs.fb));
    FloodFill(cs.fb, x + 1, y + 1, cs.Pattern(((k - 2) % kPatternCount) + 1));
    DrawTextAcross(cs, x + 2 * cell, y - 1, data.legend[k - 1], 15, 1.0);
  }
}

}  // namespace

void PaintBar(ChartScreen& cs, int slot, int series, double value, const Tile& pattern) {
  using namespace setting;
  Framebuffer& fb = cs.fb;
  const int left = cs[kPlotLeft], bottom = cs[kPlotBottom], height = cs[kPlotHeight];
  const int slotWidth = cs[kSlotWidth], barWidth = cs[kBarWidth];
  const int maximum = cs[kMaximum], minimum = cs[kMinimum];
  if (maximum == minimum) return;
  // A value outside the value axis stops at the axis: below the minimum a bar would grow
  // down over the category labels, above the maximum up over the title.
  value = std::clamp(value, static_cast<double>(std::min(minimum, maximum)),
                     static_cast<double>(std::max(minimum, maximum)));
  const int x1 = Coordinate(left + static_cast<double>(slotWidth) * slot +
                            static_cast<double>(barWidth) * series + barWidth / 2.0);
  const int y1 = bottom;
  const int y2 = Coordinate(bottom - height * (value - minimum) / (maximum - minimum) + 1);
  const int w = static_cast<int>(std::floor(barWidth * 0.7 + 0.5));
  const int x2 = x1 + w, x3 = x1 + barWidth, d = x3 - x2;
  const int white = BorderColour(fb);

  // Front face. A fill starts only strictly inside its face: a face too thin or too low
  // to have an inside stays an outline instead of flooding the plot.
  FillBox(fb, x1, y1, x2, y2, 0);
  DrawBox(fb, x1, y1, x2, y2, white);
  if (x1 + 1 < x2 && y1 - 1 > y2) FloodFill(fb, x1 + 1, y1 - 1, pattern);
  if (d < 1) return;
  // Side face.
  FillQuad(fb, x2, y1, x2, y2, x3, y1 - d, x3, y2 - d);
  DrawLine(fb, x3, y1 - d, x3, y2 - d, white);
  if (d >= 2 && y2 + 1 < y1) FloodFill(fb, x2 + 1, y2 + 1, pattern);
  // Top face.
  FillQuad(fb, x1, y2, x1 + d, y2 - d, x2, y2, x3, y2 - d);
  if (d >= 2 && x2 - 1 > x1) FloodFill(fb, x2 - 1, y2 - 1, pattern);
}

void DrawBarChart(ChartScreen& cs, const ChartData& data) {
  using namespace setting;
  const int n = data.items;
  DrawPlotFrame(cs);
  DrawTitle(cs, data.title);
  cs[kBarWidth] = cs[kPlotWidth] / 2 / n;
  cs[kSlotWidth] = 2 * cs[kBarWidth];
  DrawCategoryLabels(cs, data.category, n);
  for (int i = 1; i <= n; ++i) {
    double v = data.Value(i - 1, 0);
    if (v > 0) PaintBar(cs, i - 1, 0, v, cs.Pattern(((i - 1) % kPatternCount) + 1));
  }
  cs[kPlotLeft] = 0;
}

void DrawGroupedBarChart(ChartScreen& cs, const ChartData& data) {
  using namespace setting;
  const int n = data.items, s = data.series;
  DrawPlotFrame(cs);
  DrawTitle(cs, data.title);
  cs[kBarWidth] = (cs[kPlotWidth] / (s + 1)) / n;
  cs[kSlotWidth] = cs[kBarWidth] * (s + 1);
  DrawBarLegend(cs, data);
  DrawCategoryLabels(cs, data.category, n);
  for (int j = 1; j <= s; ++j)
    for (int i = 1; i <= n; ++i) {
      double v = data.Value(i - 1, j - 1);
      if (v > 0) PaintBar(cs, i - 1, j - 1, v, cs.Pattern(((j - 1) % kPatternCount) + 1));
    }
  cs[kPlotLeft] = 0;
}

void DrawChart(ChartScreen& cs, const ChartData& data) {
  cs[setting::kMaximum] = data.maximum;
  cs[setting::kMinimum] = data.minimum;
  cs[setting::kStep] = data.step;
  cs.measureCaption = data.measureCaption;
  switch (data.kind) {
    case 1: DrawBarChart(cs, data); break;
    case 2: DrawGroupedBarChart(cs, data); break;
    case 4:
      cs[setting::kTilt] = 50;
      DrawPieChart(cs, data);
      break;
    case 5: DrawLineChart(cs, data); break;
    default: break;
  }
}

}  // namespace charts
