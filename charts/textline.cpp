// A line chart in text: braille cells of 2 x 4 dots on the value axis, each point's value
// written under its label.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "charts/textchart.h"
#include "services/text.h"

namespace charts {
namespace {

// The braille dot bit of the dot (x, y) of a cell, y from the top.
constexpr uint8_t kDotBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
// Without colours the series are told apart by their dots: solid, every other, two of four.
constexpr uint8_t kDotPatterns[3] = {0xFF, 0xAA, 0xCC};

class DotCanvas {
 public:
  DotCanvas(int cols, int rows) : cols_(cols), rows_(rows), bits_(static_cast<size_t>(cols) * rows), fg_(bits_.size(), kDefaultColour) {}
  int Width() const { return cols_ * 2; }
  int Height() const { return rows_ * 4; }
  // y counts from the bottom dot row up.
  void Set(int x, int y, int fg) {
    const int top = Height() - 1 - y;
    if (x < 0 || top < 0 || x >= Width() || top >= Height()) return;
    const size_t i = static_cast<size_t>(top / 4) * cols_ + x / 2;
    bits_[i] |= kDotBits[top % 4][x % 2];
    fg_[i] = static_cast<int8_t>(fg);
  }
  void Line(int x0, int y0, int x1, int y1, int fg, uint8_t pattern) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy, step = 0;
    for (;;) {
      if (pattern & (0x80 >> (step++ % 8))) Set(x0, y0, fg);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  void CopyTo(TextGrid& g, int top, int left) const {
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < cols_; ++c) {
        const size_t i = static_cast<size_t>(r) * cols_ + c;
        if (bits_[i]) g.Put(top + r, left + c, static_cast<char32_t>(0x2800 + bits_[i]), fg_[i]);
      }
  }

 private:
  int cols_, rows_;
  std::vector<uint8_t> bits_;
  std::vector<int8_t> fg_;
};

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
      if (!(v > 0)) continue;  // as on the picture: the line goes on to the next point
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
  canvas.CopyTo(g, baseline - axis.plotRows, first);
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
