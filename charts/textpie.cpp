// A pie in text: a table of shares, each item's label, its share of the whole and a bar as
// long as its share (the largest the whole width), in the slice's colour. The chart data
// of a pie holds the shares already, not the miles or rides they were worked out from.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "charts/textchart.h"
#include "services/text.h"

namespace charts {
namespace {

constexpr char32_t kFills[6] = {U'\u2588', U'\u2593', U'\u2592', U'\u2591', U'#', U'='};

std::string Percent(double share) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f%%", share * 100);
  return buf;
}

}  // namespace

void LayOutPie(TextGrid& g, const ChartScreen& cs, const ChartData& data, int top, int bottom,
               TextStyle style) {
  const int n = static_cast<int>(data.category.size()) - 1;
  double total = 0, largest = 0;
  for (int i = 0; i < n; ++i) {
    total += std::max(0.0f, data.values[i]);
    largest = std::max<double>(largest, data.values[i]);
  }
  if (!(total > 0)) return;  // nothing to share: the title alone, as on the picture
  int labels = 5;
  for (int i = 0; i < n; ++i)
    labels = std::max(labels, static_cast<int>(services::TrimTrailingBlanks(data.category[i + 1]).size()));
  labels = std::min(labels, g.Cols() / 3);
  const int percentCol = labels + 3, barCol = percentCol + 8;
  const int barCells = g.Cols() - barCol - 1;
  auto right = [&](int row, int endCol, const std::string& text, bool bold) {
    g.Text(row, endCol - static_cast<int>(text.size()) + 1, text, kDefaultColour, bold);
  };
  right(top, percentCol + 5, "Share", true);
  // Rows beyond the screen are left out; the last row says how many.
  const int room = bottom - top - 1;
  const int shown = n <= room ? n : std::max(0, room - 1);
  int row = top + 1;
  for (int i = 0; i < shown; ++i, ++row) {
    const double share = std::max(0.0f, data.values[i]) / total;
    const int fg = style.colour ? PatternTextColour(cs, i + 1) : kDefaultColour;
    const char32_t fill = style.colour ? kFills[0] : kFills[i % 6];
    PutFittedText(g, row, 2, data.category[i + 1], labels, kDefaultColour);
    right(row, percentCol + 5, Percent(share), false);
    // The largest share takes the whole width: the bars compare the items; the
    // percentages give the whole.
    const int e = static_cast<int>(std::lround(share * total / largest * barCells * 8));
    for (int k = 0; k < e / 8; ++k) g.Put(row, barCol + k, fill, fg);
    if (e % 8) g.Put(row, barCol + e / 8, static_cast<char32_t>(U'\u2590' - e % 8), fg);
  }
  if (shown < n) {
    g.Text(row++, 2, "(" + std::to_string(n - shown) + " more items not shown)");
  }
  g.Text(row, 2, "Total", kDefaultColour, true);
  right(row, percentCol + 5, Percent(1.0), true);
}

}  // namespace charts
