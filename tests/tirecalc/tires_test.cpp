/*
 * Checks the tire pressure through what reaches the screen: a headless console is started and
 * cleared, UpdateTirePressure runs, and the pressure field, the advice block and the bell count
 * are read back. Expected advice comes from the calculator's own tables, so these tests check
 * which block is drawn and where, not its wording.
 */
#include "tirecalc/tires.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "console/terminal/headless.h"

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
