#include "graphdata/scaling.h"

#include <algorithm>
#include <cmath>

namespace graphdata {

int LabelWidth(const ItemTable& table, bool pie, bool cgaDisplay) {
  const int n = static_cast<int>(table.items.size());
  if (n == 0) return kMinLabelWidth;
  int sum = 0, filled = 0;
  for (const Item& item : table.items) {
    sum += static_cast<int>(item.label.size());
    if (!item.label.empty()) ++filled;
  }
  int w = filled > 0 ? std::max(kMinLabelWidth, sum / filled) : kMinLabelWidth;
  if (!pie) {
    if (w * n > 40) w = 36 / n;
    if (cgaDisplay && w * n > 20) w = 20 / n;
  }
  return w;
}

void FitLabels(ItemTable& table, int width) {
  for (Item& item : table.items) item.label.resize(static_cast<size_t>(width), ' ');
}

Axis ScaleAxis(const ItemTable& table, int unit) {
  const double u = unit;
  double low = 9999999, high = 0;
  for (const Item& item : table.items) {
    if (item.a < low) low = item.a;
    if (item.a > high) high = item.a;
  }
  high = std::floor((high * 1.1 + u) / u) * u;
  low = low * 0.9 - u;
  low = low < 0 ? 0 : std::floor((low + u) / u) * u;
  double step = (high - low) / 4;
  while (step != std::floor(step)) {
    high += u;
    step = (high - low) / 4;
  }
  // The renderer reads whole numbers of 16 bits; a value past them is no chart of ours.
  auto whole = [](double v) { return static_cast<long>(std::clamp(std::floor(v), -1e9, 1e9)); };
  return {whole(high), whole(low), whole(step)};
}

}  // namespace graphdata
