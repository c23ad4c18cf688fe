// The text chart's cells, its title, value axis and key line, and its escape sequences.
#include "charts/textchart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "charts/graphics/framebuffer.h"
#include "charts/graphics/image.h"
#include "console/cp437.h"
#include "console/terminal/narrow_glyphs.h"
#include "services/text.h"

namespace charts {

TextGrid::TextGrid(int cols, int rows)
    : cols_(std::max(1, cols)), rows_(std::max(1, rows)),
      cells_(static_cast<size_t>(cols_) * rows_) {}

TextCell& TextGrid::At(int row, int col) {
  static TextCell outside;
  if (!Inside(row, col)) return outside = TextCell{};
  return cells_[static_cast<size_t>(row - 1) * cols_ + (col - 1)];
}

const TextCell& TextGrid::At(int row, int col) const {
  static const TextCell outside;
  if (!Inside(row, col)) return outside;
  return cells_[static_cast<size_t>(row - 1) * cols_ + (col - 1)];
}

void TextGrid::Put(int row, int col, char32_t ch, int fg, bool bold) {
  if (!Inside(row, col)) return;
  At(row, col) = TextCell{ch, static_cast<int8_t>(fg), bold};
}

int TextGrid::Text(int row, int col, std::string_view text, int fg, bool bold) {
  for (char c : text) Put(row, col++, console::Cp437ToUnicode(static_cast<uint8_t>(c)), fg, bold);
  return col;
}

std::string TextGrid::RowText(int row) const {
  std::string out;
  for (int c = 1; c <= cols_; ++c) console::AppendUtf8(out, At(row, c).ch);
  return out;
}

namespace {

std::vector<std::string> TitleLines(std::string_view title) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (lines.size() < 11) {
    size_t end = title.find('_', pos);
    lines.push_back(services::Trim(title.substr(pos, end == std::string_view::npos ? end : end - pos)));
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

constexpr std::string_view kHint = "P prints the chart, any other key returns to vltrlog";

}  // namespace

int PutFittedText(TextGrid& g, int row, int col, std::string_view text, int width, int fg,
                  bool bold) {
  text = services::TrimTrailingBlanks(text);
  if (width <= 0) return col;
  if (static_cast<int>(text.size()) <= width) return g.Text(row, col, text, fg, bold);
  col = g.Text(row, col, text.substr(0, static_cast<size_t>(width - 1)), fg, bold);
  g.Put(row, col, kCutMark, fg, bold);
  return col + 1;
}

void PutCentred(TextGrid& g, int row, int left, int width, std::string_view text, int fg,
                bool bold) {
  const int shown = std::min(width, static_cast<int>(services::TrimTrailingBlanks(text).size()));
  PutFittedText(g, row, left + std::max(0, (width - shown) / 2), text, width, fg, bold);
}

int PatternTextColour(const ChartScreen& cs, int k) {
  return ScreenColour(cs.fb, PatternColour(cs, ((k - 1) % kPatternCount) + 1));
}

int LineSeriesColour(const ChartScreen& cs, int j) {
  return ScreenColour(cs.fb, LineColour(cs.Code(), j));
}

std::string ValueText(double v) {
  char buf[32];
  if (std::fabs(v - std::round(v)) < 0.05) std::snprintf(buf, sizeof buf, "%.0f", v);
  else std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

int EighthsFor(double value, const ChartData& data, int plotCells) {
  const double lo = data.minimum, hi = data.maximum;
  if (!(hi > lo)) return 0;
  const double v = std::clamp(value, lo, hi);
  return static_cast<int>(std::lround((v - lo) / (hi - lo) * plotCells * 8));
}

TextAxis DrawTextAxis(TextGrid& g, const ChartData& data, int top, int baseline, int right,
                      int captionColour) {
  TextAxis axis;
  axis.baseline = baseline;
  const int steps = std::max(1, (data.maximum - data.minimum) / std::max(1, data.step));
  const int room = std::max(1, baseline - top - 1);  // the top row holds the caption
  axis.plotRows = steps <= room ? room / steps * steps : room;
  for (int t = data.maximum; t >= data.minimum; t -= data.step)
    axis.labelWidth = std::max(axis.labelWidth, static_cast<int>(std::to_string(t).size()));
  axis.left = axis.labelWidth + 2;
  PutFittedText(g, baseline - axis.plotRows - 1, 1, data.measureCaption, right, captionColour);
  for (int r = baseline - axis.plotRows; r < baseline; ++r) g.Put(r, axis.left, U'\u2502');
  g.Put(baseline, axis.left, U'\u2514');
  for (int c = axis.left + 1; c <= right; ++c) g.Put(baseline, c, U'\u2500');
  int lastRow = -1;
  for (int t = data.maximum; t >= data.minimum && data.step > 0; t -= data.step) {
    const int row = baseline - static_cast<int>(std::lround(EighthsFor(t, data, axis.plotRows) / 8.0));
    if (row == lastRow) continue;  // more steps than rows: one number a row
    lastRow = row;
    std::string text = std::to_string(t);
    g.Text(row, axis.labelWidth - static_cast<int>(text.size()) + 1, text);
    g.Put(row, axis.left, row == baseline ? U'\u2514' : U'\u2524');
  }
  return axis;
}

void PutKeyLine(TextGrid& g, std::string_view message) {
  const int row = g.Rows();
  for (int c = 1; c <= g.Cols(); ++c) g.Put(row, c, U' ');
  PutFittedText(g, row, 2, message.empty() ? kHint : message, g.Cols() - 2, kDefaultColour);
}

TextGrid LayoutTextChart(const ChartScreen& cs, const ChartData& data, int cols, int rows,
                         TextStyle style) {
  TextGrid g(std::max(cols, 80), std::max(rows, 25));
  int row = 1;
  const int titleColour = style.colour ? ScreenColour(cs.fb, cs[setting::kTitleColour]) : kDefaultColour;
  for (const std::string& line : TitleLines(data.title))
    PutCentred(g, row++, 1, g.Cols(), line, titleColour, true);
  const int top = row + 1, bottom = g.Rows() - 2;
  switch (data.kind) {
    case 1:
    case 2: LayOutBars(g, cs, data, top, bottom, style); break;
    case 4: LayOutPie(g, cs, data, top, bottom, style); break;
    case 5: LayOutLines(g, cs, data, top, bottom, style); break;
    default: break;
  }
  PutKeyLine(g, {});
  return g;
}

std::string EncodeTextGrid(const TextGrid& g, std::span<const Rgb> palette, ColourDepth depth, bool ascii) {
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  for (int r = 1; r <= g.Rows(); ++r) {
    out += "\x1b[" + std::to_string(r) + ";1H";
    int fg = kDefaultColour;
    bool bold = false;
    for (int c = 1; c <= g.Cols(); ++c) {
      TextCell cell = g.At(r, c);
      if (depth == ColourDepth::kNone || cell.fg < 0 || cell.fg >= static_cast<int>(palette.size()))
        cell.fg = kDefaultColour;
      if (cell.fg != fg || cell.bold != bold) {
        out += "\x1b[0m";
        if (cell.bold) out += "\x1b[1m";
        if (cell.fg != kDefaultColour)
          out += ColourSgr(palette[cell.fg], false, depth == ColourDepth::kTrue);
        fg = cell.fg;
        bold = cell.bold;
      }
      if (ascii) out += console::AsciiOfCodePoint(cell.ch);
      else console::AppendUtf8(out, cell.ch);
    }
    out += "\x1b[0m";
  }
  return out;
}

}  // namespace charts
