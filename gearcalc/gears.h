#pragma once
// Gear tables of one drive train: gear inches, feet per crank revolution and road speed for
// every chainring and cog combination, the gear inch span, and their place on the screen.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace gearcalc {

constexpr int kMaxCogs = 13;
// The cogs of the gear set form; a set of more has the rest kept beside it (wide_cogs.h) and
// its table laid out one row a cog.
constexpr int kFormCogs = 10;
constexpr int kMaxChainrings = 5;

// Field numbers of the gear set form.
namespace field {
constexpr int kTitle1 = 1, kTitle2 = 2, kTitle3 = 3;
constexpr int kCogCount = 4, kChainringCount = 5, kWheelDiameter = 6, kCadence = 7;
constexpr int kMarkBadCombinations = 8;
constexpr int kChainring1 = 9;  // to 13
constexpr int kCog1 = 14;       // to 23
constexpr int kLast = 23;
// Cogs 11 to 13: edited on the screen like fields after cog 10, stored beside the set.
constexpr int kCog11 = 24;
constexpr int kLastWide = 26;
}  // namespace field

inline constexpr bool IsTeethField(int fieldNumber) {
  return fieldNumber >= field::kChainring1 && fieldNumber <= field::kLastWide;
}

// One gear set as the form holds it (fields 1 to 23).
struct GearSet {
  std::array<std::string, 3> titles;             // fields 1-3
  int cogCount = 0;                              // field 4, 1-13 in use
  int chainringCount = 0;                        // field 5, 1-5 in use
  double wheelDiameter = 0;                      // field 6, inches
  double cadence = 0;                            // field 7, crank revolutions a minute
  std::string markBadCombinations;               // field 8, "Y" or "N"
  std::array<int, kMaxChainrings> chainrings{};  // fields 9-13, teeth
  std::array<int, kMaxCogs> cogs{};              // fields 14-23 and cogs 11-13, teeth
};

// Teeth are whole numbers: a field value rounded to the nearest integer, halves to even.
int TeethFromField(double value);

// The counts in use, kept within the sizes of the tables whatever the form holds.
int CogsInUse(const GearSet& set);
int ChainringsInUse(const GearSet& set);

// More than ten cogs: the table one row a cog.
inline constexpr bool WideLayout(int cogCount) { return cogCount > kFormCogs; }

// The three tables, indexed [cog - 1][chainring - 1], over all 50 slots of a set of up to
// ten cogs, all 65 of a wider one.
struct GearTables {
  std::array<int, kMaxChainrings> chainringTeeth{};
  std::array<int, kMaxCogs> cogTeeth{};
  std::array<std::array<double, kMaxChainrings>, kMaxCogs> gearInches{};
  std::array<std::array<double, kMaxChainrings>, kMaxCogs> feetPerRev{};
  std::array<std::array<double, kMaxChainrings>, kMaxCogs> speedMph{};
  double gearSpan = 0;
  double spanAverage = 0;
  int cogCount = 0;        // in use
  int chainringCount = 0;  // in use
};

// Puts the chainrings and the cogs in use in ascending order of teeth, when both counts are
// non-zero and every tooth count in use is non-zero. True when it sorted.
bool SortTeeth(GearSet& set);

// The tables, span and span average of a set (no sorting).
GearTables ComputeGearTables(const GearSet& set);

// v with d decimals, rounded half up, no leading zero below 1, right-justified in width.
std::string FormatNumber(double v, int decimals, int width);

// Screen places of the table area.
namespace layout {
constexpr int kAreaTop = 2, kAreaBottom = 23, kAreaLeft = 42, kAreaWidth = 37;
constexpr int kValueWidth = 6;
inline constexpr int ValueRow(int cog) { return 2 * cog + 3; }
// A set of more than ten cogs: one row a cog under the cross line of row 4.
inline constexpr int WideValueRow(int cog) { return cog + 4; }
inline constexpr int CogRow(int cog, int cogCount) {
  return WideLayout(cogCount) ? WideValueRow(cog) : ValueRow(cog);
}
inline constexpr int ValueColumn(int chainring) { return 7 * chainring + 38; }
constexpr int kTitleRow = 19, kSpanRow = 21, kAverageRow = 22, kTextColumn = 7;
constexpr int kTextWidth = 27;  // every title and span line
}  // namespace layout

enum class GearTable { kGearInches, kFeetPerRev, kMilesPerHour };

// Writes one table (values of the combinations in use and its title); the gear inch table
// also writes the span lines.
void ShowTable(GearTable table, const GearTables& tables);
inline void ShowGearInchTable(const GearTables& tables) {
  ShowTable(GearTable::kGearInches, tables);
}

// The grid lines of the table area, drawn when the chainring count changes.
void DrawGrid(int chainringCount, int cogCount);
// Blanks the rows of cogs not in use, when the cog count changes.
void BlankUnusedCogRows(int cogCount);

// What runs when a teeth field is left: sort (reported through sorted, so the form can show
// the new order), compute, show the gear inch table.
GearTables RecomputeAfterTeethEdit(GearSet& set, bool* sorted = nullptr);

// One combination in use, ranked for the printout.
struct RankedGear {
  int chainringTeeth = 0;
  int cogTeeth = 0;
  double gearInches = 0;
  bool kept = true;  // false: a wasted gear
  bool bad = false;  // smallest chainring with smallest cog, or largest with largest
};

// The combinations in use in chainring (largest count first) and cog order.
std::vector<RankedGear> CombinationsInOrder(const GearTables& tables);
// The same, ranked from the largest gear down with the wasted and bad ones marked.
std::vector<RankedGear> RankCombinations(const GearTables& tables);

}  // namespace gearcalc
