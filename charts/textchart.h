#pragma once
// The text chart: the chart data drawn in character cells for a terminal that shows no
// images. Words and numbers stay text; bars are eighth blocks, lines braille dots, and
// colours the chart's own (or fill characters and dot patterns without colours).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "charts/chart.h"

namespace charts {

constexpr int kDefaultColour = -1;  // the terminal's own foreground or background

struct TextCell {
  char32_t ch = U' ';
  int8_t fg = kDefaultColour;  // a chart colour 0-15
  bool bold = false;
};

class TextGrid {
 public:
  TextGrid(int cols, int rows);
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  // Rows and columns from 1; cells off the grid are ignored.
  TextCell& At(int row, int col);
  const TextCell& At(int row, int col) const;
  bool Inside(int row, int col) const { return row >= 1 && col >= 1 && row <= rows_ && col <= cols_; }
  void Put(int row, int col, char32_t ch, int fg = kDefaultColour, bool bold = false);
  // Chart text (code page 437 bytes) from the cell on; returns the column after it.
  int Text(int row, int col, std::string_view text, int fg = kDefaultColour, bool bold = false);
  // The row as UTF-8, trailing blanks kept.
  std::string RowText(int row) const;

 private:
  int cols_, rows_;
  std::vector<TextCell> cells_;
};

struct TextStyle {
  bool colour = true;  // false: NO_COLOR or /B
};

constexpr char32_t kCutMark = U'\u2026';  // ends a text shortened to fit
// Chart text within width columns from col, whole where it fits, else shortened with the
// mark; the column after it. The same centred in width columns from left.
int PutFittedText(TextGrid& g, int row, int col, std::string_view text, int width, int fg,
                  bool bold = false);
void PutCentred(TextGrid& g, int row, int left, int width, std::string_view text, int fg,
                bool bold = false);
// A chart value as text: whole, or with one decimal.
std::string ValueText(double v);

// The chart colour of bar/slice pattern k (from 1), and of line series j (from 1).
int PatternTextColour(const ChartScreen& cs, int k);
int LineSeriesColour(const ChartScreen& cs, int j);

// The whole text chart in cols x rows cells (at least 80 x 25): title on top, the chart,
// the key line at the bottom. The screen gives the adapter's colours and patterns.
TextGrid LayoutTextChart(const ChartScreen& cs, const ChartData& data, int cols, int rows,
                         TextStyle style);
// Writes the key line (the last row): the hint or a message, nothing else.
void PutKeyLine(TextGrid& grid, std::string_view message);

// Escape sequences that draw the grid from the top left: 24-bit colours or the nearest of
// the 256, or no colours at all.
enum class ColourDepth { kNone, k256, kTrue };
// ascii: the terminal's locale is not UTF-8, and every character goes out as its nearest
// ASCII one.
std::string EncodeTextGrid(const TextGrid& grid, std::span<const Rgb> palette, ColourDepth depth,
                           bool ascii = false);

// The parts, each within the rows top..bottom of the grid (internal to the text chart).
void LayOutBars(TextGrid& g, const ChartScreen& cs, const ChartData& data, int top, int bottom,
                TextStyle style);
void LayOutPie(TextGrid& g, const ChartScreen& cs, const ChartData& data, int top, int bottom,
               TextStyle style);
void LayOutLines(TextGrid& g, const ChartScreen& cs, const ChartData& data, int top, int bottom,
                 TextStyle style);

// The value axis as text: tick values from the maximum down by the step, each on the row
// whose top edge is its height (the baseline row stands for the minimum).
struct TextAxis {
  int plotRows = 0;      // rows above the baseline row
  int baseline = 0;      // grid row of the category axis
  int labelWidth = 0;    // columns of the numbers
  int left = 0;          // grid column of the axis line
};
// Draws the numbers, the axis line and the baseline from column 1; the caption above.
TextAxis DrawTextAxis(TextGrid& g, const ChartData& data, int top, int baseline, int right,
                      int captionColour);
// Eighths of a cell a value reaches above the minimum on an axis of plotCells cells;
// values outside the axis stop at its ends.
int EighthsFor(double value, const ChartData& data, int plotCells);

}  // namespace charts
