#include "gearcalc/gears.h"

#include <gtest/gtest.h>

#include "console/screen.h"
#include "tests/support/headless_console.h"

namespace gearcalc {
namespace {

// Chainrings 52 and 42 (entered largest first), cogs 13 to 23, a 27 inch wheel.
GearSet RoadSet() {
  GearSet s;
  s.titles = {"Road", "Bike", "52/42"};
  s.chainringCount = 2;
  s.cogCount = 6;
  s.wheelDiameter = 27;
  s.cadence = 90;
  s.markBadCombinations = "Y";
  s.chainrings = {52, 42, 0, 0, 0};
  s.cogs = {13, 15, 17, 19, 21, 23, 0, 0, 0, 0};
  return s;
}

class GearScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::StartHeadlessConsole("");
    console::Screen() = console::ScreenBuffer{};
  }
  static std::string At(int row, int col, int len) {
    return console::ReadScreenText(row, col, len);
  }
};

TEST(GearTables, WorkedExampleOfTheRoadSet) {
  GearSet s = RoadSet();
  ASSERT_TRUE(SortTeeth(s));
  EXPECT_EQ(s.chainrings[0], 42);
  EXPECT_EQ(s.chainrings[1], 52);
  GearTables t = ComputeGearTables(s);
  EXPECT_EQ(FormatNumber(t.gearInches[0][1], 1, 6), " 108.0");  // cog 13, chainring 52
  EXPECT_EQ(FormatNumber(t.gearInches[5][0], 1, 6), "  49.3");  // cog 23, chainring 42
  EXPECT_EQ(FormatNumber(t.gearSpan, 1, 5), " 58.7");
  EXPECT_EQ(FormatNumber(t.spanAverage, 3, 6), " 5.336");
  EXPECT_EQ(FormatNumber(t.feetPerRev[0][1], 2, 6), " 28.27");
  EXPECT_EQ(FormatNumber(t.speedMph[0][1], 2, 6), " 28.92");
}

TEST(GearTables, SortsOnlyTheTeethInUse) {
  GearSet s;
  s.chainringCount = 1;
  s.cogCount = 3;
  s.chainrings = {42, 30, 0, 0, 0};
  s.cogs = {21, 13, 17, 11, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(SortTeeth(s));
  EXPECT_EQ(s.cogs[0], 13);
  EXPECT_EQ(s.cogs[1], 17);
  EXPECT_EQ(s.cogs[2], 21);
  EXPECT_EQ(s.cogs[3], 11);  // not in use: keeps what it holds
  EXPECT_EQ(s.chainrings[1], 30);
}

TEST(GearTables, AnEmptyTeethFieldInUsePreventsSortingAndShowsPointZero) {
  GearSet s = RoadSet();
  s.chainrings = {52, 0, 0, 0, 0};
  s.cogs = {15, 13, 17, 19, 21, 23, 0, 0, 0, 0};
  EXPECT_FALSE(SortTeeth(s));
  EXPECT_EQ(s.cogs[0], 15);
  GearTables t = ComputeGearTables(s);
  for (int c = 0; c < 6; ++c) EXPECT_EQ(FormatNumber(t.gearInches[c][1], 1, 6), "    .0");
}

TEST(GearTables, SpanIgnoresZeroSlotsAndCountsEveryFilledSlot) {
  GearSet s = RoadSet();
  s.cogCount = 1;
  s.chainringCount = 1;  // one combination in use, but the other fields keep their teeth
  GearTables t = ComputeGearTables(s);
  EXPECT_NEAR(t.gearSpan, 52.0 / 13 * 27 - 42.0 / 23 * 27, 1e-9);
  EXPECT_EQ(t.spanAverage, 0);  // one combination: nothing to average over

  GearSet none;
  none.cogCount = 3;
  none.chainringCount = 2;
  GearTables z = ComputeGearTables(none);
  EXPECT_EQ(z.gearSpan, 0);  // no gear at all: no span
  EXPECT_EQ(FormatNumber(z.gearSpan, 1, 5), "   .0");
}

TEST(GearTables, CountsBeyondTheTablesAreKeptInside) {
  GearSet s = RoadSet();
  s.cogCount = 40;
  s.chainringCount = -3;
  GearTables t = ComputeGearTables(s);
  EXPECT_EQ(t.cogCount, 13);
  EXPECT_EQ(t.chainringCount, 0);
  EXPECT_TRUE(CombinationsInOrder(t).empty());
}

TEST(GearTables, TeethFromFieldRoundsToNearestHalvesToEven) {
  EXPECT_EQ(TeethFromField(52.4), 52);
  EXPECT_EQ(TeethFromField(52.6), 53);
  EXPECT_EQ(TeethFromField(12.5), 12);
  EXPECT_EQ(TeethFromField(13.5), 14);
  EXPECT_EQ(TeethFromField(1e9), 32767);
}

TEST(NumberFormat, Cases) {
  struct Case {
    double v;
    int d, w;
    const char* text;
  } cases[] = {
      // clang-format off
      {0.5, 2, 6, "   .50"},       // no leading zero
      {108.0, 1, 6, " 108.0"},
      {0.04, 2, 6, "   .04"},      // fewer digits than decimals: zeros after the point
      {0.004, 3, 6, "  .004"},
      {0.0, 2, 6, "   .00"},
      {0.049, 1, 6, "    .0"},
      {0.05, 1, 6, "    .1"},      // rounded half up
      {12345.67, 1, 6, "2345.7"},  // too long: loses its leftmost characters
      {5.3359, 3, 6, " 5.336"},
      // clang-format on
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.v, c.d, c.w), c.text) << c.v;
}

TEST_F(GearScreenTest, EnteredCogsShowSortedAfterTheLastIsLeft) {
  GearSet s;
  s.chainringCount = 1;
  s.cogCount = 3;
  s.wheelDiameter = 27;
  s.chainrings = {42, 0, 0, 0, 0};
  s.cogs = {21, 13, 0, 0, 0, 0, 0, 0, 0, 0};
  bool sorted = true;
  RecomputeAfterTeethEdit(s, &sorted);  // the third cog still empty
  EXPECT_FALSE(sorted);
  s.cogs[2] = 17;
  GearTables t = RecomputeAfterTeethEdit(s, &sorted);
  EXPECT_TRUE(sorted);
  EXPECT_EQ(s.cogs[0], 13);
  EXPECT_EQ(s.cogs[1], 17);
  EXPECT_EQ(s.cogs[2], 21);
  EXPECT_EQ(At(layout::ValueRow(1), layout::ValueColumn(1), 6), "  87.2");
  EXPECT_EQ(At(layout::ValueRow(3), layout::ValueColumn(1), 6), "  54.0");
  EXPECT_EQ(At(19, 7, 27), "      Gear Inch Table      ");
  EXPECT_EQ(At(21, 7, 27), "  Gear Inch Span =  33.2   ");
  EXPECT_EQ(At(22, 7, 27), "   Span Average = 16.615   ");
  (void)t;
}

TEST_F(GearScreenTest, TablesWriteTheirValuesTitlesAndSpanLines) {
  GearSet s = RoadSet();
  GearTables t = RecomputeAfterTeethEdit(s);
  EXPECT_EQ(At(5, 52, 6), " 108.0");  // cog 13 at row 5, chainring 52 at column 52
  EXPECT_EQ(At(15, 45, 6), "  49.3");
  EXPECT_EQ(At(21, 7, 27), "  Gear Inch Span =  58.7   ");
  EXPECT_EQ(At(22, 7, 27), "   Span Average =  5.336   ");

  ShowTable(GearTable::kFeetPerRev, t);
  EXPECT_EQ(At(5, 52, 6), " 28.27");
  EXPECT_EQ(At(19, 7, 27), " Feet Per Revolution Table ");
  EXPECT_EQ(At(21, 7, 27), "  Gear Inch Span =  58.7   ");  // left as it was
  ShowTable(GearTable::kMilesPerHour, t);
  EXPECT_EQ(At(5, 52, 6), " 28.92");
  EXPECT_EQ(At(19, 7, 27), "   Miles Per Hour Table    ");
  // Only the combinations in use: nothing in the third chainring's column or the seventh cog's row.
  EXPECT_EQ(At(5, 59, 6), "      ");
  EXPECT_EQ(At(17, 45, 6), "      ");
}

TEST_F(GearScreenTest, GridFollowsTheCounts) {
  DrawGrid(2, 6);
  const std::string h6(6, '\xC4');
  EXPECT_EQ(At(2, 42, 37), "  \xDA" + h6 + "\xC2" + h6 + std::string(21, ' '));
  EXPECT_EQ(At(3, 42, 37), "  \xB3      \xB3" + std::string(27, ' '));
  EXPECT_EQ(At(4, 42, 37), "\xC4\xC4\xC5" + h6 + "\xC5" + h6 + std::string(21, ' '));
  EXPECT_EQ(At(15, 44, 35), "\xB3      \xB3      " + std::string(21, ' '));
  EXPECT_EQ(At(16, 42, 37), std::string(37, ' '));

  // Fewer chainrings: the columns no longer in use are blanked, lines and values alike.
  GearSet s = RoadSet();
  DrawGrid(5, 6);
  s.chainringCount = 5;
  s.chainrings = {34, 39, 42, 50, 52};
  RecomputeAfterTeethEdit(s);
  DrawGrid(1, 6);
  EXPECT_EQ(At(3, 42, 37), "  \xB3" + std::string(34, ' '));
  EXPECT_EQ(At(5, 44, 35), "\xB3" + std::string(34, ' '));
  EXPECT_EQ(At(4, 42, 37), "\xC4\xC4\xC5" + h6 + std::string(28, ' '));
}

TEST_F(GearScreenTest, FewerCogsBlankTheirRows) {
  GearSet s = RoadSet();
  s.cogCount = 7;
  s.cogs[6] = 25;
  DrawGrid(2, 7);
  RecomputeAfterTeethEdit(s);
  console::Locate(13, 1);
  console::PrintColored("left of the table", console::kKeepColour);
  ASSERT_NE(At(17, 42, 38), std::string(38, ' '));
  BlankUnusedCogRows(5);
  for (int row = 2; row <= 13; ++row) EXPECT_NE(At(row, 42, 38), std::string(38, ' ')) << row;
  for (int row = 14; row <= 23; ++row) EXPECT_EQ(At(row, 42, 38), std::string(38, ' ')) << row;
  EXPECT_EQ(At(13, 1, 17), "left of the table");
  EXPECT_EQ(At(19, 7, 27), "      Gear Inch Table      ");  // the text area is not touched
}

// A road bike of today: 50/34 with thirteen cogs, 10 to 33, on a 27 inch wheel. The table
// stands one row a cog, cog c at row c + 4.
TEST_F(GearScreenTest, ThirteenCogsStandOneRowACog) {
  GearSet s;
  s.chainringCount = 2;
  s.cogCount = 13;
  s.wheelDiameter = 27;
  s.chainrings = {50, 34, 0, 0, 0};
  s.cogs = {10, 11, 12, 13, 14, 15, 16, 17, 19, 21, 24, 28, 33};
  DrawGrid(2, 13);
  BlankUnusedCogRows(13);
  GearTables t = RecomputeAfterTeethEdit(s);
  EXPECT_EQ(At(5, 52, 6), " 135.0");   // 50 / 10 x 27
  EXPECT_EQ(At(17, 45, 6), "  27.8");  // 34 / 33 x 27 = 27.82
  EXPECT_EQ(At(17, 52, 6), "  40.9");  // 50 / 33 x 27
  EXPECT_EQ(At(21, 7, 27), "  Gear Inch Span = 107.2   ");
  EXPECT_EQ(At(22, 7, 27), "   Span Average =  4.287   ");  // 107.18 / 25
  const std::string h6(6, '\xC4');
  EXPECT_EQ(At(4, 42, 37), "\xC4\xC4\xC5" + h6 + "\xC5" + h6 + std::string(21, ' '));
  for (int row = 5; row <= 17; ++row) EXPECT_EQ(At(row, 44, 1), "\xB3") << row;
  for (int row = 18; row <= 23; ++row) EXPECT_EQ(At(row, 42, 38), std::string(38, ' ')) << row;
  EXPECT_EQ(CombinationsInOrder(t).size(), 26u);
  // Cogs past the tenth count only where more than ten are in use.
  GearSet ten = s;
  ten.cogCount = 10;
  const GearTables t10 = ComputeGearTables(ten);
  EXPECT_EQ(FormatNumber(t10.gearSpan, 1, 5), " 91.3");  // 135.0 - 34 / 21 x 27 (43.71)
  EXPECT_EQ(t10.gearInches[10][0], 0);
}

TEST(Ranking, WastedAndBadGearsOfTheRoadSet) {
  GearSet s = RoadSet();
  SortTeeth(s);
  std::vector<RankedGear> r = RankCombinations(ComputeGearTables(s));
  struct Expected {
    int ring, cog;
    bool kept, bad;
  } expected[] = {
      {52, 13, true, false}, {52, 15, true, false},  {42, 13, true, true},  {52, 17, false, false},
      {42, 15, true, false}, {52, 19, false, false}, {52, 21, true, false}, {42, 17, false, false},
      {52, 23, true, true},  {42, 19, false, false}, {42, 21, true, false}, {42, 23, true, false},
  };
  ASSERT_EQ(r.size(), std::size(expected));
  for (size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(r[i].chainringTeeth, expected[i].ring) << i;
    EXPECT_EQ(r[i].cogTeeth, expected[i].cog) << i;
    EXPECT_EQ(r[i].kept, expected[i].kept) << i;
    EXPECT_EQ(r[i].bad, expected[i].bad) << i;
  }
}

TEST(Ranking, EqualGearsAndSingleCombination) {
  // 44x22 and 40x20 have the same gear: the second in descending order is wasted.
  GearSet s;
  s.chainringCount = 2;
  s.cogCount = 2;
  s.wheelDiameter = 27;
  s.chainrings = {40, 44, 0, 0, 0};
  s.cogs = {20, 22, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<RankedGear> r = RankCombinations(ComputeGearTables(s));
  ASSERT_EQ(r.size(), 4u);
  EXPECT_TRUE(r[1].kept);
  EXPECT_FALSE(r[2].kept);
  int equalKept = 0, equalWasted = 0;
  for (const RankedGear& g : r)
    if (g.gearInches == 54.0) (g.kept ? equalKept : equalWasted)++;
  EXPECT_EQ(equalKept, 1);
  EXPECT_EQ(equalWasted, 1);

  s.chainringCount = 1;
  s.cogCount = 1;
  r = RankCombinations(ComputeGearTables(s));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].kept);
  EXPECT_TRUE(r[0].bad);
}

TEST(Ranking, BadCombinationsAreToldByTheirTeeth) {
  // Unsorted (the third cog is empty): 51x113 would share 51 x 100 + 113 with 52x13.
  GearSet s;
  s.chainringCount = 2;
  s.cogCount = 3;
  s.wheelDiameter = 27;
  s.chainrings = {52, 51, 0, 0, 0};
  s.cogs = {13, 113, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_FALSE(SortTeeth(s));
  for (const RankedGear& g : RankCombinations(ComputeGearTables(s))) {
    bool expectBad =
        (g.chainringTeeth == 52 && g.cogTeeth == 13) || (g.chainringTeeth == 51 && g.cogTeeth == 0);
    EXPECT_EQ(g.bad, expectBad) << g.chainringTeeth << "x" << g.cogTeeth;
  }
}

}  // namespace
}  // namespace gearcalc
