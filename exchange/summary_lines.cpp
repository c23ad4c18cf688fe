/*
 * Builds the fixed-column text lines of a summary and checks or cuts up lines already read.
 * TotalLine and GoalsLine start from a label padded to 24 columns, then pass a running end column
 * through AddField, which must be called in ascending column order. AddField leaves the number
 * itself to PictureNumber.
 */
#include "exchange/summary_lines.h"

#include <cmath>
#include <cstdio>

#include "services/text.h"

namespace exchange {
namespace {

constexpr int kLineWidth = 80;

// The field's number after blanks up to its first column; `end` is the column the line
// would end at had every field before it fitted (a number too wide pushes the rest right).
void AddField(std::string& line, int& end, const NumberField& f, double value) {
  // After the label, end is 24, so the rides field at column 26 gets one blank and leaves end at
  // 29; miles at column 33 then gets three. Taking end from the field's width, not from the text's
  // real length, keeps these gaps constant.
  line += services::Blanks(f.first - 1 - end);
  line += PictureNumber(value, f.digits, f.decimals);
  end = f.first - 1 + f.Width();
}

std::string Label(std::string_view label) {
  std::string text(label.substr(0, kLabelWidth));
  text.resize(kLabelWidth, ' ');
  return text;
}

}  // namespace

std::string SummaryFileName(int month, int year) {
  char name[32];
  std::snprintf(name, sizeof name, "%02d-%04d.SUM", month, year);
  return name;
}

std::string PictureNumber(double value, int digits, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double scaled = std::floor(std::fabs(value) * scale + 0.5);
  // The sign is decided after rounding, so -0.004 at two decimals prints as 0.00 without a minus.
  // A minus that stays takes up one of the field's columns.
  const bool negative = value < 0 && scaled != 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%.*f", negative ? "-" : "", decimals, scaled / scale);
  std::string text = buf;
  const size_t width = static_cast<size_t>(NumberField{0, digits, decimals}.Width());
  if (text.size() > width) return "%" + text;
  return std::string(width - text.size(), ' ') + text;
}

std::string TotalLine(std::string_view label, const Totals& t) {
  std::string line = Label(label);
  int end = kLabelWidth;
  const bool noTraining = t.trainingHours == 0 || t.trainingMiles == 0;
  // Rounded to two decimals but printed with three: 100 miles in 7 hours gives 14.29, shown as
  // 14.290. The noTraining test also keeps the division from a zero divisor.
  const double speed =
      noTraining ? 0 : std::floor(t.trainingMiles / t.trainingHours * 100 + 0.5) / 100;
  AddField(line, end, kRidesField, t.rides);
  AddField(line, end, kMilesField, t.miles);
  AddField(line, end, kTrainingRidesField, t.trainingRides);
  AddField(line, end, kTrainingMilesField, noTraining ? 0 : t.trainingMiles);
  AddField(line, end, kTrainingHoursField, noTraining ? 0 : t.trainingHours);
  AddField(line, end, kSpeedField, speed);
  return line;
}

std::string GoalsLine(double miles, double speed) {
  std::string line = Label(kGoalsLabel);
  int end = kLabelWidth;
  AddField(line, end, kMilesField, miles);
  AddField(line, end, kSpeedField, speed);
  return line;
}

std::string DashLine() { return std::string(kLineWidth, '-'); }

std::string_view FigureText(std::string_view line, ReadColumns columns) {
  const size_t first = static_cast<size_t>(columns.first - 1);
  // substr throws when its start lies past the end of the line; a width running past the end is
  // merely cut.
  if (line.size() <= first) return {};
  return line.substr(first, static_cast<size_t>(columns.width));
}

bool IsWholeSummary(const std::vector<std::string>& lines) {
  const size_t n = lines.size();
  // The line before the last must be tested for being empty, because a search for a non-dash in an
  // empty line finds nothing and two blank lines would pass.
  return n >= 2 && lines[n - 1].empty() && !lines[n - 2].empty() &&
         lines[n - 2].find_first_not_of('-') == std::string::npos;
}

}  // namespace exchange
