#pragma once
// The chart renderer's shared state: the adapter, the chart settings, the graphics screen,
// the font and the fill patterns, and the chart data read from VLGRPH.DAT.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charts/graphics/font.h"
#include "charts/graphics/framebuffer.h"
#include "exchange/chart_data.h"

namespace charts {

// Chart settings, by number.
namespace setting {
constexpr int kMaximum = 5, kMinimum = 6, kStep = 7, kTitleColour = 9, kTilt = 10;
constexpr int kAdapter = 31, kFontSlot = 34, kTextSize = 35, kCellHeight = 36;
constexpr int kPlotLeft = 37, kPlotBottom = 38, kPlotWidth = 39, kPlotHeight = 40;
constexpr int kSlotWidth = 41, kBarWidth = 42;
}  // namespace setting

using Tile = std::vector<uint8_t>;
constexpr int kPatternCount = 6;

struct ChartScreen {
  int detectedCode = 8;  // the adapter code as detected (1, 2, 3, 4, 5, 7 or 8)
  std::array<int, 43> settings{};
  Framebuffer fb;
  Font font;
  std::array<Tile, kPatternCount> patterns;  // chart patterns 1 to 6 (index 0 is pattern 1)
  std::string measureCaption;                // line 2 of the chart data file
  int beeps = 0;                             // tones asked for while drawing (title cuts)

  int& operator[](int n) { return settings[n]; }
  int operator[](int n) const { return settings[n]; }
  int Code() const { return settings[setting::kAdapter]; }
  const Tile& Pattern(int k) const { return patterns[(k - 1) % kPatternCount]; }
};

// Adapter codes from VLTR_GRAPHICS: vga (default) 8, vga-mono 7, ega 5, ega-mono 1, cga 4,
// herc 2, mono 3 (a monochrome text adapter).
int DetectAdapter();
// The code as the drawing routines treat it (1 becomes 5, 7 becomes 8).
int TreatedCode(int detected);
GraphicsMode ModeForAdapter(int detected);
// The resident Hercules driver is part of our graphics layer: always there.
inline bool HerculesDriverPresent() { return true; }

// The adapter's pattern table (nine tiles as text lines of decimal bytes), the last six kept.
std::array<Tile, kPatternCount> LoadPatterns(int detected);
// The text colour of a slice of pattern k (k from 1).
int PatternColour(const ChartScreen& cs, int k);

// Text size in points (settings 35 and 36).
void SetTextSize(ChartScreen& cs, int points);
// Sets up the screen for an adapter code as detected: settings, mode, patterns (the font is
// loaded separately). Text size 12, title colour 6.
void SetUpScreen(ChartScreen& cs, int detected);

// Chart data of VLGRPH.DAT, as the graph data compiler writes it.
using ChartData = exchange::ChartData;

// Reads chart data text (lines ended by CR LF or LF), the pie's title with its measure
// caption. Fails with the reason when the text ends early or a number is missing; a kind
// outside 1, 2, 4, 5 reads only the first seven lines (nothing is drawn for it). Whether the
// data can be drawn is exchange::CheckChartData's question.
services::Result<ChartData> ParseChartData(std::string_view text);
services::Result<ChartData> ReadChartDataFile(std::string_view name);

// Text, title, frame and labels shared by the charts.
void DrawTextAcross(ChartScreen& cs, int x, int y, std::string_view text, int colour, double size);
void DrawTextDown(ChartScreen& cs, int x, int y, std::string_view text, int colour, double size);
void DrawTitle(ChartScreen& cs, std::string_view title);
// Pixels between the top edge and the title's first line.
int TitleMargin(const ChartScreen& cs);
void DrawPlotFrame(ChartScreen& cs);
void DrawCategoryLabels(ChartScreen& cs, const std::vector<std::string>& category, int items);

// The charts.
void DrawBarChart(ChartScreen& cs, const ChartData& data);
void DrawGroupedBarChart(ChartScreen& cs, const ChartData& data);
void PaintBar(ChartScreen& cs, int slot, int series, double value, const Tile& pattern);
void DrawPieChart(ChartScreen& cs, const ChartData& data);
void DrawLineChart(ChartScreen& cs, const ChartData& data);
// Whether a line chart's value is a point: above 0 (a value of 0 or less is no point, the
// line goes on to the next), or anywhere on an axis that goes below 0 (a form below 0).
inline bool IsLinePoint(double v, double minimum) { return v > 0 || (minimum < 0 && v >= minimum); }
// The colour of line series j (from 1) on an adapter code: colours that stand out on the
// black screen, cycled.
int LineColour(int code, int series);
// Dispatch on the chart kind (a pie first sets the tilt); any other kind draws nothing.
void DrawChart(ChartScreen& cs, const ChartData& data);

// The whole nearest number, a half to the even neighbour.
int NearestEven(double v);

}  // namespace charts
