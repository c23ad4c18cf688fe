// Bar charts in text: eighth blocks upwards from the category axis, or across from the
// labels when the labels are too long for the slots.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "charts/textchart.h"
#include "services/text.h"

namespace charts {
namespace {

constexpr char32_t kFull = U'\u2588';
// Without colours the series are told apart by the fill of their whole cells.
constexpr char32_t kFills[4] = {U'\u2588', U'\u2592', U'\u2593', U'\u2591'};

bool Blank(std::string_view text) { return services::TrimTrailingBlanks(text).empty(); }
int Length(std::string_view text) { return static_cast<int>(services::TrimTrailingBlanks(text).size()); }

char32_t FillFor(int series, TextStyle style) { return style.colour ? kFull : kFills[series % 4]; }

// Lower eighth blocks: 1 to 7 eighths of a cell from the bottom.
char32_t LowerEighths(int e) { return static_cast<char32_t>(U'\u2580' + e); }
// Left eighth blocks: 1 to 7 eighths of a cell from the left.
char32_t LeftEighths(int e) { return static_cast<char32_t>(U'\u2590' - e); }

// A bar's value where it ends, in cells that are still blank: the value as the chart shows
// numbers, else as a whole number, else (no room) none.
void PutValueAt(TextGrid& g, int row, int left, int right, double v) {
  for (const std::string& text : {ValueText(v), std::to_string(std::lround(v))}) {
    const int len = static_cast<int>(text.size());
    const int col = left + (right - left + 1 - len) / 2;
    bool free = row >= 1 && col >= 1 && col + len - 1 <= g.Cols();
    for (int c = col - 1; free && c <= col + len; ++c)
      free = !g.Inside(row, c) || g.At(row, c).ch == U' ';
    if (free) {
      g.Text(row, col, text);
      return;
    }
  }
}

int BarColour(const ChartScreen& cs, const ChartData& data, int item, int series, TextStyle style) {
  if (!style.colour) return kDefaultColour;
  return PatternTextColour(cs, (data.kind == 1 ? item : series) + 1);
}

// The legend of a grouped chart on one row: caption, then a sample and the name of each
// series, in the series' colour or fill.
void PutLegend(TextGrid& g, const ChartScreen& cs, const ChartData& data, int row, TextStyle style) {
  if (data.kind != 2 || data.legend.empty()) return;
  int col = 2;
  if (!Blank(data.legend[0])) col = PutFittedText(g, row, col, data.legend[0], g.Cols() / 3, style.colour ? 2 : kDefaultColour) + 2;
  for (int j = 0; j < data.series && j + 1 < static_cast<int>(data.legend.size()); ++j) {
    const int fg = BarColour(cs, data, 0, j, style);
    g.Put(row, col, FillFor(j, style), fg);
    g.Put(row, col + 1, FillFor(j, style), fg);
    col = PutFittedText(g, row, col + 3, data.legend[j + 1], g.Cols() - col - 3, kDefaultColour) + 3;
  }
}

int LongestLabel(const ChartData& data) {
  int n = 0;
  for (size_t k = 1; k < data.category.size(); ++k)
    n = std::max(n, Length(data.category[k]));
  return n;
}

void VerticalBars(TextGrid& g, const ChartScreen& cs, const ChartData& data, int top, int bottom,
                  TextStyle style) {
  const int n = data.items, s = data.series;
  const bool caption = !Blank(data.category[0]);
  const int legendRow = data.kind == 2 ? bottom : 0;
  const int captionRow = caption ? bottom - (legendRow ? 1 : 0) : 0;
  const int baseline = bottom - 1 - (legendRow ? 1 : 0) - (caption ? 1 : 0);
  const TextAxis axis = DrawTextAxis(g, data, top, baseline, g.Cols(), style.colour ? 2 : kDefaultColour);
  const int first = axis.left + 1, slot = std::max(1, (g.Cols() - axis.left) / n);
  const int bar = s == 1 ? std::max(1, (slot + 1) / 2) : std::max(1, (slot - 1) / s);
  const int offset = std::max(0, (slot - bar * s + 1) / 2);  // a gap after the axis
  struct End {
    int row, left;
    double value;
  };
  std::vector<End> ends;  // where each bar ends: its value goes there once every bar stands
  for (int i = 0; i < n; ++i) {
    const int slotLeft = first + i * slot;
    for (int j = 0; j < s; ++j) {
      const double v = data.Value(i, j);
      if (!(v > 0)) continue;  // as on the picture: no bar for 0 or below
      const int e = EighthsFor(v, data, axis.plotRows);
      const int fg = BarColour(cs, data, i, j, style);
      for (int c = 0; c < bar; ++c) {
        const int col = slotLeft + offset + j * bar + c;
        for (int k = 0; k < e / 8; ++k) g.Put(baseline - 1 - k, col, FillFor(j, style), fg);
        if (e % 8) g.Put(baseline - 1 - e / 8, col, LowerEighths(e % 8), fg);
      }
      ends.push_back({baseline - 1 - std::max(0, e - 1) / 8 - 1, slotLeft + offset + j * bar, v});
    }
    if (i + 1 < static_cast<int>(data.category.size()))
      PutCentred(g, baseline + 1, slotLeft + std::max(0, offset + (bar * s - (slot - 1)) / 2),
                 slot - (slot > 2 ? 1 : 0), data.category[i + 1], kDefaultColour);
  }
  // On the row above each bar's top cell, centred on the bar.
  for (const End& end : ends) PutValueAt(g, end.row, end.left, end.left + bar - 1, end.value);
  if (caption) PutCentred(g, captionRow, first, slot * n, data.category[0], style.colour ? 2 : kDefaultColour);
  if (legendRow) PutLegend(g, cs, data, legendRow, style);
}

void HorizontalBars(TextGrid& g, const ChartScreen& cs, const ChartData& data, int top,
                    int bottom, TextStyle style) {
  const int n = data.items, s = data.series;
  const int labels = std::min(LongestLabel(data), g.Cols() / 3);
  const int axisCol = labels + 2, first = axisCol + 1;
  const int steps = std::max(1, (data.maximum - data.minimum) / std::max(1, data.step));
  const int room = std::max(1, g.Cols() - first - 1);
  const int plotCols = steps <= room ? room / steps * steps : room;
  PutFittedText(g, top, first, data.measureCaption, plotCols, style.colour ? 2 : kDefaultColour);
  int row = top + 1;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < s; ++j, ++row) {
      g.Put(row, axisCol, U'\u2502');
      if (j == 0 && i + 1 < static_cast<int>(data.category.size()))
        PutFittedText(g, row, 1, data.category[i + 1], labels, kDefaultColour);
      const double v = data.Value(i, j);
      if (!(v > 0)) continue;
      const int e = EighthsFor(v, data, plotCols), fg = BarColour(cs, data, i, j, style);
      for (int k = 0; k < e / 8; ++k) g.Put(row, first + k, FillFor(j, style), fg);
      if (e % 8) g.Put(row, first + e / 8, LeftEighths(e % 8), fg);
      // A blank after the bar's last cell, then the value.
      const std::string text = ValueText(v);
      const int at = first + (e + 7) / 8 + 1;
      PutValueAt(g, row, at, at + static_cast<int>(text.size()) - 1, v);
    }
    if (s > 1 && i + 1 < n) g.Put(row++, axisCol, U'\u2502');
  }
  // The value axis under the bars: ticks with their numbers centred below them.
  g.Put(row, axisCol, U'\u2514');
  for (int c = first; c <= first + plotCols; ++c) g.Put(row, c, U'\u2500');
  int freeBefore = g.Cols() + 2;  // numbers are put from the right; one blank between
  for (int t = data.maximum; t >= data.minimum && data.step > 0; t -= data.step) {
    // The tick stands in the cell a bar of the value ends in.
    const int col = first - 1 + static_cast<int>(std::lround(EighthsFor(t, data, plotCols) / 8.0));
    g.Put(row, col, col == axisCol ? U'\u2514' : U'\u2534');
    const std::string text = std::to_string(t);
    const int len = static_cast<int>(text.size());
    const int at = std::clamp(col - len / 2, 1, g.Cols() - len + 1);
    if (at + len < freeBefore) {
      g.Text(row + 1, at, text);
      freeBefore = at - 1;
    }
  }
  if (!Blank(data.category[0]))
    PutCentred(g, row + 2, first, plotCols, data.category[0], style.colour ? 2 : kDefaultColour);
  PutLegend(g, cs, data, bottom, style);
}

}  // namespace

void LayOutBars(TextGrid& g, const ChartScreen& cs, const ChartData& data, int top, int bottom,
                TextStyle style) {
  const int n = data.items, s = data.series;
  // Long labels lie better beside bars drawn across, where the rows allow it.
  const int axisGuess = static_cast<int>(std::to_string(data.maximum).size()) + 2;
  const int slot = (g.Cols() - axisGuess) / n;
  const int rowsAcross = n * s + (s > 1 ? n - 1 : 0) + 4 + (data.kind == 2 ? 1 : 0);
  if (LongestLabel(data) > slot - 1 && rowsAcross <= bottom - top + 1)
    HorizontalBars(g, cs, data, top, bottom, style);
  else
    VerticalBars(g, cs, data, top, bottom, style);
}

}  // namespace charts
