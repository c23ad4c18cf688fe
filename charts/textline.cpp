// A line chart in text: braille cells of 2 x 4 dots on the value axis, each point's value
// written under its label.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "charts/graphics/dot_canvas.h"
#include "charts/textchart.h"
#include "services/text.h"

namespace charts {
namespace {

// Without colours the series are told apart by their dots: solid, every other, two of four.
constexpr uint8_t kDotPatterns[3] = {0xFF, 0xAA, 0xCC};

void CopyTo(const DotCanvas& canvas, TextGrid& g, int top, int left) {
  for (int r = 0; r < canvas.Rows(); ++r)
    for (int c = 0; c < canvas.Cols(); ++c)
      if (canvas.Bits(r, c)) g.Put(top + r, left + c, canvas.Braille(r, c), canvas.Colour(r, c));
}

}  // namespace

void LayOutLines(TextGrid& g, const ChartScreen& cs, const ChartData& data, int top, int bottom,
                 TextStyle style) {
  const int n = data.items, s = data.series;
  const bool caption = !services::TrimTrailingBlanks(data.category[0]).empty();
  // One series is named "." by the graph data compiler: then only the caption is shown.
  const bool named = s > 1 || services::Trim(data.legend[1]) != ".";
  const bool legend = named || !services::Trim(data.legend[0]).empty();
  // Under the axis: the labels, a row of values for each series, the caption, the legend.
  const int below = 1 + s + (caption ? 1 : 0) + (legend ? 1 : 0);
  const int baseline = bottom - below;
  const TextAxis axis = DrawTextAxis(g, data, top, baseline, g.Cols(), style.colour ? 2 : kDefaultColour);
  const int first = axis.left + 1, plotCols = g.Cols() - axis.left;
  const int slot = std::max(1, plotCols / n);
  DotCanvas canvas(plotCols, axis.plotRows);
  const double lo = data.minimum, hi = data.maximum;
  for (int j = 0; j < s; ++j) {
    const int fg = style.colour ? LineSeriesColour(cs, j + 1) : kDefaultColour;
    const uint8_t pattern = style.colour ? 0xFF : kDotPatterns[j % 3];
    bool started = false;
    int lastX = 0, lastY = 0;
    for (int i = 0; i < n; ++i) {
      const double v = data.Value(i, j);
      const int valueRow = baseline + 2 + j;
      if (!IsLinePoint(v, lo)) continue;  // as on the picture
      const int x = (i * slot + slot / 2) * 2;
      const int y = static_cast<int>(std::lround((std::clamp(v, lo, hi) - lo) / (hi - lo) * (canvas.Height() - 1)));
      if (started) canvas.Line(lastX, lastY, x, y, fg, pattern);
      // The point itself a little heavier than the line through it.
      for (int d = 0; d < 4; ++d) canvas.Set(x + d % 2, y + d / 2, fg);
      started = true;
      lastX = x, lastY = y;
      PutCentred(g, valueRow, first + i * slot, slot - 1, ValueText(v), kDefaultColour);
    }
    // The text stays in the terminal's own colour; a sample of the line says whose it is.
    if (s > 1) g.Put(baseline + 2 + j, 1, pattern == 0xFF ? U'\u28C0' : U'\u2880', fg);
  }
  CopyTo(canvas, g, baseline - axis.plotRows, first);
  for (int i = 0; i < n && i + 1 < static_cast<int>(data.category.size()); ++i)
    PutCentred(g, baseline + 1, first + i * slot, slot - 1, data.category[i + 1], kDefaultColour);
  int row = baseline + 2 + s;
  if (caption) PutCentred(g, row++, first, slot * n, data.category[0], style.colour ? 2 : kDefaultColour);
  if (legend) {
    int col = PutFittedText(g, row, 2, data.legend[0], g.Cols() / 3, style.colour ? 2 : kDefaultColour) + 2;
    for (int j = 0; named && j < s && col < g.Cols(); ++j) {
      const int fg = style.colour ? LineSeriesColour(cs, j + 1) : kDefaultColour;
      const char32_t sample = style.colour || j % 3 == 0 ? U'\u28C0' : U'\u2880';
      g.Put(row, col, sample, fg);
      g.Put(row, col + 1, sample, fg);
      col = PutFittedText(g, row, col + 3, data.legend[j + 1], g.Cols() - col - 3, kDefaultColour) + 3;
    }
  }
}

}  // namespace charts
