#include "tirecalc/tires.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/screen.h"
#include "tests/support/headless_console.h"
#include "services/text.h"
#include "tests/support/files.h"

namespace tirecalc {
namespace {

// Reads the field at its full width, so expected values carry their leading blanks, as in " 94".
std::string Pressure() { return console::ReadScreenText(kPressureRow, kPressureColumn, 3); }

// k counts from 1 like the screen rows, while the advice blocks are indexed from 0.
std::string AdviceLine(int k) {
  return console::ReadScreenText(kAdviceRow + k - 1, kAdviceColumn, kAdviceWidth);
}

TEST(TirePressure, EdgeCasesOnTheScreen) {
  struct Case {
    const char* tire;
    double rider, bike;
    const char* shown;
    int beeps;
  } cases[] = {
      {"700 x 23c", 160, 22, " 94", 0},   // 182 x 0.585 - 12.85 = 93.62
      {"27 x 1 1/4", 150, 30, " 50", 0},  // 180 x 0.36 - 15.1 = 49.7
      {"700 x 28c", 170, 25, " 72", 0},   // 195 x 0.42 - 9.8 = 72.1 (the 20 mm intercept)
      {"700 x 18", 200, 25, "152", 0},    // 225 x 0.72 - 10.2 = 151.8
      {"700x23c", 160, 22, "???", 1},     // no such name
      {"700 x 23c", 0, 22, "???", 0},     // a weight missing: not an error
      {"700 x 25c", 12, 8, "???", 1},     // 20 x 0.5 - 13 = -3
      {"  27 x 1  ", 150, 30, " 77", 0},  // outer blanks do not count: 180 x 0.5 - 13
      {"27 X 1", 150, 30, "???", 1},      // case does
      {"", 150, 30, "???", 0},            // no tire yet
      {"700 x 18", 999, 999, "???", 1},   // 1428 would not fit the three characters
  };
  for (const Case& c : cases) {
    console::StartHeadlessConsole("");
    // A new buffer for each case, so that text drawn by the case before cannot satisfy the checks.
    console::Screen() = console::ScreenBuffer{};
    TirePressure r = UpdateTirePressure(c.tire, c.rider, c.bike);
    SCOPED_TRACE(c.tire);
    EXPECT_EQ(Pressure(), c.shown);
    EXPECT_EQ(console::HeadlessBellCount(), c.beeps);
    const AdviceBlock& block = r.calculated ? TireAdvice.calculatedBlock : TireAdvice.cannotBlock;
    EXPECT_EQ(r.calculated, std::string(c.shown) != "???");
    for (int k = 1; k <= kAdviceLines; ++k)
      EXPECT_EQ(AdviceLine(k), block[static_cast<size_t>(k - 1)]) << k;
  }
}

// The one figure, and the front and rear wheels at 45 / 55, worked by hand: a road line is
// in the total weight, so a wheel's share counts twice on it (front 0.9 x total, rear 1.1 x
// total); a wider size gives 120 x wheel load / width^1.5.
TEST(TirePressure, FrontAndRearBesideTheOneFigure) {
  struct Case {
    const char* tire;
    double rider, bike;
    const char *one, *front, *rear;
  } cases[] = {
      // clang-format off
      {"700 x 23c", 160, 22, " 94", " 83", "104"},   // 163.8 x 0.585 - 12.85 = 82.97; 200.2: 104.27
      {"27 x 1 1/4", 150, 30, " 50", " 43", " 56"},  // 162 x 0.36 - 15.1 = 43.22; 198: 56.18
      {"700 x 28c", 170, 25, " 72", " 64", " 80"},   // 175.5 x 0.42 - 9.8 = 63.91; 214.5: 80.29
      {"700 x 18", 200, 25, "152", "136", "168"},    // 202.5 x 0.72 - 10.2 = 135.6; 247.5: 168.0
      {"700 x 25c", 20, 7, "  1", "???", "  2"},     // 24.3 x 0.5 - 13 < 0: the front has none
      {"700 x 40c", 160, 22, " 43", " 39", " 47"},   // 120 x 91 / 40^1.5 = 43.17; 81.9: 38.85; 100.1: 47.48
      {"700 x 35c", 150, 30, " 52", " 47", " 57"},   // 120 x 90 / 35^1.5 = 52.16; 81: 46.94; 99: 57.37
      {"650b x 47", 150, 30, " 34", " 30", " 37"},   // 120 x 90 / 47^1.5 = 33.52; 30.17; 36.87
      {"29 x 2.4", 160, 22, " 23", " 21", " 25"},    // 60.96 mm: 22.94; 20.65; 25.24
      {"27.5 x 2.6", 150, 30, " 20", " 18", " 22"},  // 66.04 mm: 20.12; 18.11; 22.14
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tire);
    console::StartHeadlessConsole("");
    console::Screen() = console::ScreenBuffer{};
    UpdateTirePressure(c.tire, c.rider, c.bike);
    EXPECT_EQ(Pressure(), c.one);
    EXPECT_EQ(console::ReadScreenText(kFrontRow, kWheelLabelColumn, 31),
              std::string("Front wheel, 45 %       ") + c.front + " PSI");
    EXPECT_EQ(console::ReadScreenText(kRearRow, kWheelLabelColumn, 31),
              std::string("Rear wheel, 55 %        ") + c.rear + " PSI");
    EXPECT_EQ(console::HeadlessBellCount(), 0);
  }
  // No figure at all: none for either wheel.
  console::StartHeadlessConsole("");
  console::Screen() = console::ScreenBuffer{};
  UpdateTirePressure("700 x 40c", 0, 22);
  EXPECT_EQ(console::ReadScreenText(kFrontRow, kPressureColumn, 7), "??? PSI");
  EXPECT_EQ(console::ReadScreenText(kRearRow, kPressureColumn, 7), "??? PSI");
}

// The installed list: the twelve road sizes first and in their places (a stored form keeps
// its size as a record number), every size in it has a pressure, and every size the
// calculator knows is offered.
TEST(TirePressure, TheInstalledListOffersEverySizeInItsPlace) {
  const std::string bytes =
      testdir::ReadFile(std::filesystem::path(VLTR_SHARE_DIR) / "~VLTRTP.DAT");
  ASSERT_EQ(bytes.size() % 11, 0u);
  std::vector<std::string> names;
  for (size_t at = 0; at < bytes.size(); at += 11)
    names.push_back(services::Trim(std::string_view(bytes).substr(at + 1, 10)));
  const char* road[] = {"700 x 18",   "700 x 19c", "700 x 20c", "700 x 23c",
                        "700 x 25c",  "700 x 28c", "700 x 32c", "27 x 13/16",
                        "27 x 7/8",   "27 x 1",    "27 x 1 1/8", "27 x 1 1/4"};
  ASSERT_GE(names.size(), std::size(road));
  for (size_t k = 0; k < std::size(road); ++k) EXPECT_EQ(names[k], road[k]) << k + 1;
  for (const std::string& n : names) {
    EXPECT_TRUE(FindTireClass(n) || FindDropSize(n)) << n;
    EXPECT_TRUE(ComputeTirePressure(n, 160, 22).calculated) << n;
  }
  for (const DropSize& d : DropSizes)
    EXPECT_NE(std::find(names.begin(), names.end(), d.name), names.end()) << d.name;
  EXPECT_EQ(names.size(), std::size(road) + DropSizes.size());
}

// Compares addresses, not values: a name listed in two classes would fail for the later one, since
// the lookup stops at the first match.
TEST(TirePressure, EveryNameFindsItsClass) {
  for (const TireClass& c : TireCoefficients)
    for (std::string_view name : c.names) EXPECT_EQ(FindTireClass(name), &c) << name;
  EXPECT_EQ(FindTireClass("27 x 1 1/8")->intercept, -9.8f);
  EXPECT_EQ(FindTireClass("700 x 20c")->intercept, -9.8f);
}

// The second call lacks a rider weight, so its shorter advice must blank out the longer text drawn
// by the first.
TEST(TirePressure, AnotherResultReplacesTheWholeBlock) {
  console::StartHeadlessConsole("");
  console::Screen() = console::ScreenBuffer{};
  UpdateTirePressure("700 x 23c", 160, 22);
  UpdateTirePressure("700 x 23c", 0, 22);
  EXPECT_EQ(Pressure(), "???");
  for (int k = 1; k <= kAdviceLines; ++k)
    EXPECT_EQ(AdviceLine(k), TireAdvice.cannotBlock[static_cast<size_t>(k - 1)]);
  // The row just below the block must stay untouched.
  EXPECT_EQ(console::ReadScreenText(kAdviceRow + kAdviceLines, kAdviceColumn, 36),
            std::string(36, ' '));
}

TEST(TirePressure, PressureTextKeepsTheRightmostThree) {
  EXPECT_EQ(PressureText(5), "  5");
  EXPECT_EQ(PressureText(94), " 94");
  EXPECT_EQ(PressureText(152), "152");
}

}  // namespace
}  // namespace tirecalc
