#include "gearcalc/gears.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/screen.h"

namespace gearcalc {

namespace {

// Pi as the single-precision 3.141592: the tables round with it.
constexpr double kPi = 3.141592f;
constexpr double kInchesPerFoot = 12;
constexpr double kFeetPerMile = 5280;
constexpr double kMinutesPerHour = 60;

constexpr unsigned char kCornerTopLeft = 218, kHorizontal = 196, kTeeDown = 194, kVertical = 179,
                        kCross = 197;

void WriteAt(int row, int col, std::string_view text) {
  console::Locate(row, col);
  console::PrintColored(text, console::kKeepColour);
}

// First n characters of text, padded with blanks to width.
std::string Cut(const std::string& text, int n, int width) {
  std::string s =
      text.substr(0, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(text.size()))));
  s.resize(static_cast<size_t>(width), ' ');
  return s;
}

}  // namespace

int TeethFromField(double value) {
  if (!std::isfinite(value)) return 0;
  double r = std::nearbyint(value);
  return static_cast<int>(std::clamp(r, -32768.0, 32767.0));
}

int CogsInUse(const GearSet& set) { return std::clamp(set.cogCount, 0, kMaxCogs); }
int ChainringsInUse(const GearSet& set) {
  return std::clamp(set.chainringCount, 0, kMaxChainrings);
}

bool SortTeeth(GearSet& set) {
  const int cogs = CogsInUse(set), rings = ChainringsInUse(set);
  if (cogs == 0 || rings == 0) return false;
  auto allFilled = [](auto first, auto last) {
    return std::all_of(first, last, [](int t) { return t != 0; });
  };
  if (!allFilled(set.chainrings.begin(), set.chainrings.begin() + rings) ||
      !allFilled(set.cogs.begin(), set.cogs.begin() + cogs))
    return false;
  std::sort(set.chainrings.begin(), set.chainrings.begin() + rings);
  std::sort(set.cogs.begin(), set.cogs.begin() + cogs);
  return true;
}

GearTables ComputeGearTables(const GearSet& set) {
  GearTables t;
  t.chainringTeeth = set.chainrings;
  t.cogTeeth = set.cogs;
  t.cogCount = CogsInUse(set);
  t.chainringCount = ChainringsInUse(set);
  bool any = false;
  double smallest = 0, largest = 0;
  // Cogs 11 to 13 count only in a set that uses more than ten.
  const int slots = WideLayout(t.cogCount) ? kMaxCogs : kFormCogs;
  for (int c = 0; c < slots; ++c) {
    for (int r = 0; r < kMaxChainrings; ++r) {
      double gi = 0, fpr = 0, mph = 0;
      if (t.chainringTeeth[r] != 0 && t.cogTeeth[c] != 0) {
        gi = static_cast<double>(t.chainringTeeth[r]) / t.cogTeeth[c] * set.wheelDiameter;
        fpr = gi * kPi / kInchesPerFoot;
        mph = fpr * set.cadence * kMinutesPerHour / kFeetPerMile;
      }
      t.gearInches[c][r] = gi;
      t.feetPerRev[c][r] = fpr;
      t.speedMph[c][r] = mph;
      if (gi != 0) {
        if (!any || gi < smallest) smallest = gi;
        if (!any || gi > largest) largest = gi;
        any = true;
      }
    }
  }
  // No gear at all has no span (rather than the difference of the two search seeds).
  t.gearSpan = any ? largest - smallest : 0;
  // A single combination has no spacing to average.
  const int steps = t.chainringCount * t.cogCount - 1;
  t.spanAverage = steps > 0 ? t.gearSpan / steps : 0;
  return t;
}

std::string FormatNumber(double v, int decimals, int width) {
  double n = std::floor(v * std::pow(10.0, decimals) + 0.5);
  if (!std::isfinite(n)) n = 0;
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", std::fabs(n));
  std::string digits = buf;
  // Too few digits for the decimals (a value below 0.1 with two decimals): zeros after the
  // point, as for 0.5 shown as a point followed by 50.
  if (static_cast<int>(digits.size()) < decimals)
    digits.insert(0, static_cast<size_t>(decimals) - digits.size(), '0');
  digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
  std::string s = "    " + digits;
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
  return s.substr(s.size() - static_cast<size_t>(width));
}

void ShowTable(GearTable table, const GearTables& t) {
  const char* title = "      Gear Inch Table      ";
  int decimals = 1;
  const std::array<std::array<double, kMaxChainrings>, kMaxCogs>* values = &t.gearInches;
  if (table == GearTable::kFeetPerRev) {
    title = " Feet Per Revolution Table ";
    decimals = 2;
    values = &t.feetPerRev;
  } else if (table == GearTable::kMilesPerHour) {
    title = "   Miles Per Hour Table    ";
    decimals = 2;
    values = &t.speedMph;
  }
  for (int c = 1; c <= t.cogCount; ++c)
    for (int r = 1; r <= t.chainringCount; ++r)
      WriteAt(layout::CogRow(c, t.cogCount), layout::ValueColumn(r),
              FormatNumber((*values)[c - 1][r - 1], decimals, layout::kValueWidth));
  WriteAt(layout::kTitleRow, layout::kTextColumn, title);
  if (table == GearTable::kGearInches) {
    WriteAt(layout::kSpanRow, layout::kTextColumn,
            "  Gear Inch Span = " + FormatNumber(t.gearSpan, 1, 5) + "   ");
    WriteAt(layout::kAverageRow, layout::kTextColumn,
            "   Span Average = " + FormatNumber(t.spanAverage, 3, 6) + "   ");
  }
}

void DrawGrid(int chainringCount, int cogCount) {
  const int rings = std::clamp(chainringCount, 0, kMaxChainrings);
  const int cogs = std::clamp(cogCount, 0, kMaxCogs);
  std::string top, cross, bars;
  for (int r = 0; r < kMaxChainrings; ++r) {
    top += static_cast<char>(r == 0 ? kCornerTopLeft : kTeeDown);
    top += std::string(6, static_cast<char>(kHorizontal));
    cross += static_cast<char>(kCross);
    cross += std::string(6, static_cast<char>(kHorizontal));
    bars += static_cast<char>(kVertical);
    bars += std::string(6, ' ');
  }
  cross = std::string(2, static_cast<char>(kHorizontal)) + cross;
  WriteAt(2, 44, Cut(top, rings * 7, 35));
  for (int r = 1; r <= kMaxChainrings; ++r)
    WriteAt(3, 7 * r + 37,
            r <= rings ? std::string(1, static_cast<char>(kVertical)) : std::string(7, ' '));
  // The rest of each row is blanked too, so a column of a chainring no longer in use does not
  // keep showing its old lines and values.
  if (WideLayout(cogs)) {
    WriteAt(4, 42, Cut(cross, rings * 7 + 2, 37));
    for (int c = 1; c <= cogs; ++c) WriteAt(layout::WideValueRow(c), 44, Cut(bars, rings * 7, 35));
    return;
  }
  for (int row = 4; row <= 2 * cogs + 3; row += 2) {
    WriteAt(row, 42, Cut(cross, rings * 7 + 2, 37));
    WriteAt(row + 1, 44, Cut(bars, rings * 7, 35));
  }
}

void BlankUnusedCogRows(int cogCount) {
  if (cogCount == kFormCogs) return;
  const int first = WideLayout(cogCount) ? layout::WideValueRow(cogCount) + 1
                                         : 2 * std::max(cogCount, 0) + 4;
  for (int row = first; row <= layout::kAreaBottom; ++row)
    WriteAt(row, layout::kAreaLeft, std::string(38, ' '));
}

GearTables RecomputeAfterTeethEdit(GearSet& set, bool* sorted) {
  bool s = SortTeeth(set);
  if (sorted) *sorted = s;
  GearTables t = ComputeGearTables(set);
  ShowGearInchTable(t);
  return t;
}

std::vector<RankedGear> CombinationsInOrder(const GearTables& t) {
  std::vector<RankedGear> list;
  for (int r = t.chainringCount; r >= 1; --r)
    for (int c = 1; c <= t.cogCount; ++c)
      list.push_back({t.chainringTeeth[r - 1], t.cogTeeth[c - 1], t.gearInches[c - 1][r - 1]});
  return list;
}

std::vector<RankedGear> RankCombinations(const GearTables& t) {
  std::vector<RankedGear> list = CombinationsInOrder(t);
  const size_t n = list.size();
  // The exchange sort of the printout: its order of equal gears is part of the result.
  for (size_t a = 0; a + 1 < n; ++a)
    for (size_t b = a + 1; b < n; ++b)
      if (list[a].gearInches > list[b].gearInches) std::swap(list[a], list[b]);
  std::reverse(list.begin(), list.end());
  if (n == 0) return list;
  // Bad combinations are told by their teeth (the pair, not chainring x 100 + cog, which two
  // different pairs can share once a cog has 100 teeth or more).
  const int smallRing = t.chainringTeeth[0], smallCog = t.cogTeeth[0];
  const int largeRing = t.chainringTeeth[static_cast<size_t>(std::max(t.chainringCount, 1) - 1)];
  const int largeCog = t.cogTeeth[static_cast<size_t>(std::max(t.cogCount, 1) - 1)];
  double lastKept = list[0].gearInches;
  for (size_t i = 0; i < n; ++i) {
    RankedGear& g = list[i];
    if (i == 0 || i + 1 == n) {
      g.kept = true;
    } else {
      g.kept = lastKept - g.gearInches >= t.spanAverage;
    }
    if (g.kept) lastKept = g.gearInches;
    g.bad = (g.chainringTeeth == smallRing && g.cogTeeth == smallCog) ||
            (g.chainringTeeth == largeRing && g.cogTeeth == largeCog);
  }
  return list;
}

}  // namespace gearcalc
