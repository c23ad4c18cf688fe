// Line charts: one polyline per series across the item slots.
#include <algorithm>
#include <array>
#include <cstdint>

#include "charts/chart.h"
#include "charts/graphics/draw.h"
#include "services/text.h"

namespace charts {
namespace {

std::array<uint16_t, 6> StylesFor(int code) {
  if (code == 4) return {0xFFFF, 0x5555, 0x3333, 0x5555, 0xF7F7, 0xFFFF};
  if (code == 2) return {0xFFFF, 0xAAAB, 0x3333, 0x5555, 0xF7F7, 0x028B};
  return {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
}

// On the 16-colour screens the lines are all solid, so each series needs a colour of its
// own that reads on black: the bright ones (dark blue, the first of the plain cycle, all
// but vanished).
constexpr std::array<int, 6> kBrightLines = {14, 11, 10, 13, 12, 15};

int Coordinate(double v) { return NearestEven(std::clamp(v, -32768.0, 32767.0)); }

}  // namespace

int LineColour(int code, int series) {
  if (code == 5 || code == 8) return kBrightLines[(series - 1) % kBrightLines.size()];
  // The 4-colour screen folds 1 to 5 onto its three colours; Hercules has one.
  const int cycled = code == 4 ? 5 : (code == 2 ? 1 : 16);
  return (series - 1) % cycled + 1;
}

void DrawLineChart(ChartScreen& cs, const ChartData& data) {
  using namespace setting;
  const int n = data.items, s = data.series;
  DrawPlotFrame(cs);
  DrawTitle(cs, data.title);
  const std::array<uint16_t, 6> styles = StylesFor(cs.Code());
  cs[kSlotWidth] = cs[kBarWidth] = cs[kPlotWidth] / n;
  const int left = cs[kPlotLeft], bottom = cs[kPlotBottom], width = cs[kPlotWidth];
  const int height = cs[kPlotHeight], cell = cs[kCellHeight], slot = cs[kSlotWidth];
  std::vector<int> colour(static_cast<size_t>(s));
  for (int j = 0; j < s; ++j) colour[j] = LineColour(cs.Code(), j + 1);

  if (s <= 6) {
    DrawTextAcross(cs, left, bottom + 3 * cell + 4, data.legend[0], 2, 1.0);
    for (int k = 2; k <= s + 1; ++k) {
      // "." names the one series of a chart that has no series names: nothing to show.
      if (services::Trim(data.legend[k - 1]) == ".") continue;
      int x = left + (width / 2 + 40) * (k % 2) - 20;
      int y = bottom + cell * (k / 2 + 4);
      int c = colour[k - 2];
      DrawLine(cs.fb, x, y + cell / 2, x + 15, y + cell / 2, c, styles[(k - 2) % 6]);
      DrawTextAcross(cs, x + 20, y - 1, data.legend[k - 1], c, 1.0);
    }
  }
  DrawCategoryLabels(cs, data.category, n);

  const int maximum = cs[kMaximum], minimum = cs[kMinimum];
  for (int j = 1; j <= s && maximum != minimum; ++j) {
    const int c = colour[j - 1];
    const uint16_t style = styles[(j - 1) % 6];
    for (int i = 1; i <= n; ++i) {
      double v = data.Value(i - 1, j - 1);
      if (!IsLinePoint(v, minimum)) continue;
      int x = Coordinate(left + static_cast<double>(slot) * (i - 1) + slot / 2.0);
      int y = Coordinate(bottom - height * (v - minimum) / (maximum - minimum) + 1);
      if (i == 1) SetPixel(cs.fb, x, y, c);
      else DrawLine(cs.fb, cs.fb.lastX, cs.fb.lastY, x, y, c, style);
    }
  }
  cs[kPlotLeft] = 0;
}

}  // namespace charts
