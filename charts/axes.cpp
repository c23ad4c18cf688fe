// Text with the chart font, the title, the plot frame with its value axis, and the
// category caption and labels.
#include <algorithm>
#include <cmath>
#include <string>

#include "charts/chart.h"
#include "charts/graphics/draw.h"
#include "console/tones.h"
#include "services/text.h"

namespace charts {
namespace {

constexpr int kTitleLines = 11;
constexpr size_t kTitleWidth = 23;

using services::Blanks;

}  // namespace

void DrawTextAcross(ChartScreen& cs, int x, int y, std::string_view text, int colour,
                    double size) {
  if (size < 0.001) size = 1.0;
  bool bold = std::floor(size * 1000) > 1401;
  for (char c : text) {
    DrawGlyph(cs.fb, cs.font, x, y, static_cast<unsigned char>(c) - 31, colour, size, bold);
    x += cs[setting::kCellHeight];
  }
}

void DrawTextDown(ChartScreen& cs, int x, int y, std::string_view text, int colour,
                  double size) {
  if (size < 0.001) size = 1.0;
  int code = cs.Code();
  if (code != 2 && code != 5 && code != 8) size *= 0.7;
  bool bold = std::floor(size * 1000) > 1000;
  for (char c : text) {
    DrawGlyph(cs.fb, cs.font, x, y, static_cast<unsigned char>(c) - 31, colour, size, bold);
    y += cs[setting::kCellHeight];
  }
}

int TitleMargin(const ChartScreen& cs) { return cs.Code() == 4 ? 2 : 4; }

void DrawTitle(ChartScreen& cs, std::string_view title) {
  const int savedCell = cs[setting::kCellHeight];
  double size = 2.1;
  int cell = 21;
  int screenWidth = 639;
  if (cs.Code() == 4) {
    cell = NearestEven(cell * 0.6);
    size *= 0.6;
    screenWidth = 319;
  }
  cs[setting::kCellHeight] = cell;
  std::vector<std::string> lines;
  size_t pos = 0;
  while (static_cast<int>(lines.size()) < kTitleLines) {
    size_t end = title.find('_', pos);
    std::string line(title.substr(pos, end == std::string_view::npos ? end : end - pos));
    if (line.size() > kTitleWidth) {
      line.resize(kTitleWidth);
      console::BeepError();
      ++cs.beeps;
    }
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  size_t longest = 0;
  for (auto& l : lines) longest = std::max(longest, l.size());
  // The longest line ends a character's room from the right edge: nearer, it reads as
  // run off the picture.
  int centre = screenWidth - (cell * static_cast<int>(longest)) / 2 - cell;
  const int margin = TitleMargin(cs);
  for (size_t k = 0; k < lines.size(); ++k) {
    int x = centre - (static_cast<int>(lines[k].size()) * cell) / 2;
    DrawTextAcross(cs, x, margin + (cell + 2) * static_cast<int>(k), lines[k],
                   cs[setting::kTitleColour], size);
  }
  cs[setting::kCellHeight] = savedCell;
}

void DrawPlotFrame(ChartScreen& cs) {
  using namespace setting;
  int left = 60, bottom = 250, width = 480, height = 180;
  if (cs.Code() == 8) bottom = 370, height = 300;
  if (cs.Code() == 4) left = 50, bottom = 120, width = 230, height = 90;
  cs[kPlotLeft] = left, cs[kPlotBottom] = bottom, cs[kPlotWidth] = width, cs[kPlotHeight] = height;
  const int fg = BorderColour(cs.fb);
  DrawLine(cs.fb, left, bottom - height, left, bottom, fg);
  DrawLine(cs.fb, left, bottom, left + width, bottom, fg);

  const int maximum = cs[kMaximum], minimum = cs[kMinimum], step = cs[kStep];
  const int steps = step > 0 ? (maximum - minimum) / step : 0;
  if (steps >= 1) {
    const int spacing = height / steps;
    // More steps than pixels would pile every tick and label onto the top one (and never
    // reach the bottom): only the top one is drawn then.
    const int last = spacing > 0 ? steps : 0;
    for (int k = 0, t = height; k <= last && t >= 0; ++k, t -= spacing)
      DrawLine(cs.fb, left - 5, bottom - t, left, bottom - t, fg);
    std::string top = std::to_string(maximum);
    int digits = static_cast<int>(top.size()) - (maximum < 0 ? 1 : 0);
    int value = maximum;
    for (int k = 0, y = bottom - 5 - height; k <= last && y <= bottom - 5; ++k, y += spacing) {
      if (value >= minimum) {
        std::string text = std::to_string(value);
        text = Blanks(digits - static_cast<int>(text.size())) + text;
        DrawTextAcross(cs, left - cs[kCellHeight] * digits, y, text, 15, 0.9);
      }
      value -= step;
    }
    DrawLine(cs.fb, left, bottom - height, left + width, bottom - height, fg);
    DrawLine(cs.fb, left + width, bottom - height, left + width, bottom, fg);
    const int cell = cs[kCellHeight];
    int pad = std::max(0, (height / cell - static_cast<int>(cs.measureCaption.size())) / 2);
    int x = std::max(0, left - cell * (digits + 1));
    DrawTextDown(cs, x, bottom - height, Blanks(pad) + cs.measureCaption, 2, 1.0);
  } else {
    DrawLine(cs.fb, left, bottom - height, left + width, bottom - height, fg);
    DrawLine(cs.fb, left + width, bottom - height, left + width, bottom, fg);
  }
}

void DrawCategoryLabels(ChartScreen& cs, const std::vector<std::string>& category, int items) {
  using namespace setting;
  const int left = cs[kPlotLeft], bottom = cs[kPlotBottom], width = cs[kPlotWidth];
  const int cell = cs[kCellHeight], slot = cs[kSlotWidth];
  const int fg = BorderColour(cs.fb);
  if (!category.empty()) {
    const std::string& caption = category[0];
    int pad = (width / cell - static_cast<int>(caption.size())) / 2;
    DrawTextAcross(cs, left, bottom + cell - 3, Blanks(pad) + caption, 2, 1.0);
  }
  for (int k = 1; k <= items && k < static_cast<int>(category.size()); ++k) {
    int x = left + (k - 1) * slot + slot / 2;
    DrawLine(cs.fb, x, bottom, x, bottom + 5, fg);
    const std::string& label = category[k];
    DrawTextAcross(cs, x - (static_cast<int>(label.size()) * cell) / 2, bottom + 2 * cell, label,
                   15, 1.0);
  }
}

}  // namespace charts
