#pragma once
// The summary files (MM-YYYY.SUM, TEMP.SUM) as recapgen writes them and the graph data
// compiler reads them: the name of a month's file, the picture of a total line and of the
// goals line, the columns a reader takes the figures from, and how a whole file ends.
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// "03-1990.SUM" for month 3 of 1990; month 13 is the whole year.
std::string SummaryFileName(int month, int year);
constexpr std::string_view kSelectedSummaryFile = "TEMP.SUM";

// The label of a total line fills columns 1-24 (cut there).
constexpr int kLabelWidth = 24;
constexpr std::string_view kAllRidesLabel = "All Rides";
constexpr std::string_view kGoalsLabel = "Goals";  // the line right after "All Rides"

// A number field of a line: its first column (1-based), the places before the point and
// after it; it takes digits + 1 + decimals columns (digits alone without decimals).
struct NumberField {
  int first, digits, decimals;
  constexpr int Width() const { return digits + (decimals > 0 ? decimals + 1 : 0); }
};
// The total line: "\                      \ ####   #####.##    ####   #####.##   ####.##    ##.###".
constexpr NumberField kRidesField{26, 4, 0};
constexpr NumberField kMilesField{33, 5, 2};
constexpr NumberField kTrainingRidesField{45, 4, 0};
constexpr NumberField kTrainingMilesField{52, 5, 2};
constexpr NumberField kTrainingHoursField{63, 4, 2};
constexpr NumberField kSpeedField{74, 2, 3};
// The goals line: "\                      \        #####.##                                 ##.###".

struct Totals {
  double rides = 0, miles = 0, trainingRides = 0, trainingMiles = 0, trainingHours = 0;
};
// A total line; the average speed is training miles / training hours to two decimals, and
// the last three fields are 0 when either is 0.
std::string TotalLine(std::string_view label, const Totals& totals);
std::string GoalsLine(double miles, double speed);
// The line under the heads and after each breakdown, and the one that closes the file
// together with the blank line after it.
std::string DashLine();

// A number in a picture field of `digits` places before the point and `decimals` after,
// rounded half up and right-justified; one that does not fit is written whole after "%".
std::string PictureNumber(double value, int digits, int decimals);

// Where a reader takes a figure from (1-based first column and width): the rides within
// the rides field, the miles field, and the speed field with the column before it.
struct ReadColumns {
  int first, width;
};
constexpr ReadColumns kReadRides{27, 3};
constexpr ReadColumns kReadMiles{33, 8};
constexpr ReadColumns kReadSpeed{73, 7};
// The text in those columns (shorter, or empty, on a short line), to be read as a number.
std::string_view FigureText(std::string_view line, ReadColumns columns);

// Whether the lines (without their line ends) are a whole summary file: it ends with a dash
// line and the blank line after it. A file cut short by a full disk or a crash is not one,
// and counts as missing.
bool IsWholeSummary(const std::vector<std::string>& lines);

}  // namespace exchange
