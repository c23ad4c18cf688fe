// The graphics primitives: styled lines, fills, the quadrilateral fill, arcs, tiles.
#include <gtest/gtest.h>

#include "charts/chart.h"
#include "charts/graphics/draw.h"

namespace {

using namespace charts;

// Each comparison adds 1 or 0, so the sum is the number of pixels holding exactly this colour
// index.
int CountColour(const Framebuffer& fb, int colour) {
  int n = 0;
  for (uint8_t p : fb.pixels) n += p == colour;
  return n;
}

TEST(Modes, SizesColoursAndTextGrid) {
  struct Case {
    GraphicsMode mode;
    int width, height, colours, columns;
  } cases[] = {
      {GraphicsMode::kCga320x200x4, 320, 200, 4, 40},  {GraphicsMode::kEga640x350x16, 640, 350, 16, 80},
      {GraphicsMode::kEga640x350x2, 640, 350, 2, 80},  {GraphicsMode::kVga640x480x16, 640, 480, 16, 80},
      {GraphicsMode::kVga640x480x2, 640, 480, 2, 80},  {GraphicsMode::kHerc720x348x2, 720, 348, 2, 80},
  };
  for (const auto& c : cases) {
    Framebuffer fb = MakeFramebuffer(c.mode);
    EXPECT_EQ(fb.width, c.width);
    EXPECT_EQ(fb.height, c.height);
    EXPECT_EQ(fb.colours, c.colours);
    EXPECT_EQ(fb.textColumns, c.columns);
    EXPECT_EQ(static_cast<int>(Palette(fb).size()), c.colours);
    // Colour 15 exists only in the 16-colour modes; in the others it must come out as the colour
    // the borders are drawn in.
    EXPECT_EQ(ScreenColour(fb, 15), BorderColour(fb));
  }
}

TEST(Adapter, ChosenByEnvironment) {
  // A null value stands for the variable being unset, which must give the same code as "vga".
  struct Case {
    const char* value;
    int code;
  } cases[] = {{nullptr, 8}, {"vga", 8}, {"vga-mono", 7}, {"ega", 5}, {"ega-mono", 1},
               {"cga", 4},   {"herc", 2}, {"mono", 3}};
  for (const auto& c : cases) {
    if (c.value) setenv("VLTR_GRAPHICS", c.value, 1);
    else unsetenv("VLTR_GRAPHICS");
    EXPECT_EQ(DetectAdapter(), c.code) << (c.value ? c.value : "(unset)");
  }
  // The environment belongs to the whole process, so the last value must not stay behind for later
  // tests.
  unsetenv("VLTR_GRAPHICS");
  // The monochrome codes 1 and 7 are treated as their colour counterparts 5 and 8; code 4 stays
  // itself.
  EXPECT_EQ(TreatedCode(1), 5);
  EXPECT_EQ(TreatedCode(7), 8);
  EXPECT_EQ(TreatedCode(4), 4);
}

TEST(Line, StyleMaskStartsWithBit15OnEachLine) {
  Framebuffer fb = MakeFramebuffer(GraphicsMode::kVga640x480x16);
  // 0x8001 has only its first and last bits set, so of each 16 pixels the first and the last are
  // drawn: x 0, 15, 16 and 31.
  DrawLine(fb, 0, 0, 31, 0, 15, 0x8001);
  for (int x = 0; x < 32; ++x)
    EXPECT_EQ(fb.At(x, 0), (x % 16 == 0 || x % 16 == 15) ? 15 : 0) << x;
  DrawLine(fb, 0, 2, 5, 2, 4, 0xAAAB);  // 1010 1010 1010 1011
  EXPECT_EQ(fb.At(0, 2), 4);
  EXPECT_EQ(fb.At(1, 2), 0);
  EXPECT_EQ(fb.At(2, 2), 4);
  EXPECT_EQ(fb.lastX, 5);
}

TEST(Box, OutlineAndFilled) {
  Framebuffer fb = MakeFramebuffer(GraphicsMode::kVga640x480x16);
  DrawBox(fb, 10, 10, 20, 15, 15);
  // Both corners belong to the box, so it is 11 wide and 6 high: two full rows of 11 and two sides
  // of 4 between them, 30 pixels.
  EXPECT_EQ(CountColour(fb, 15), 2 * 11 + 2 * 4);
  FillBox(fb, 10, 10, 20, 15, 3);
  // The fill covers the outline as well: 11 * 6 = 66 pixels.
  EXPECT_EQ(CountColour(fb, 3), 11 * 6);
  FillBox(fb, -5, -5, 2000, 2, 1);  // clipped at the screen's edges
  EXPECT_EQ(fb.At(639, 0), 1);
}

TEST(FloodFill, StartOnBorderColourFillsNothing) {
  Framebuffer fb = MakeFramebuffer(GraphicsMode::kVga640x480x16);
  DrawBox(fb, 10, 10, 40, 40, 15);
  std::vector<uint8_t> solid9(32);
  // A 16-colour tile is 8 rows of 4 bytes, and byte k of a row carries bit k of the colour. Bytes
  // 0 and 3 set give 1 + 8 = 9 in all eight columns.
  for (int r = 0; r < 8; ++r) solid9[r * 4] = 255, solid9[r * 4 + 3] = 255;
  // Point (10, 20) lies on the box's left edge, which has the border colour already.
  FloodFill(fb, 10, 20, solid9);
  EXPECT_EQ(CountColour(fb, 9), 0);
  FloodFill(fb, 20, 20, solid9);
  // The outline stands at 10 and 40, leaving columns and rows 11 to 39, which is 29 each way.
  EXPECT_EQ(CountColour(fb, 9), 29 * 29);  // the inside only
  EXPECT_EQ(fb.At(5, 5), 0);
}

TEST(FloodFill, TileAlignedToEightPixelColumnsAndRows) {
  Framebuffer fb = MakeFramebuffer(GraphicsMode::kHerc720x348x2);
  DrawBox(fb, 3, 3, 30, 30, 1);
  // One byte a row and four rows: 170 is 10101010, which sets the even columns, and the zero bytes
  // leave the odd rows empty.
  const std::vector<uint8_t> dots = {170, 0, 170, 0};
  FloodFill(fb, 10, 10, dots);
  for (int y = 4; y < 30; ++y)
    for (int x = 4; x < 30; ++x)
      EXPECT_EQ(fb.At(x, y), (y % 2 == 0 && x % 2 == 0) ? 1 : 0) << x << "," << y;
}

TEST(FloodFill, FourColourTileHasTwoBitsAPixel) {
  Framebuffer fb = MakeFramebuffer(GraphicsMode::kCga320x200x4);
  DrawBox(fb, 0, 0, 20, 10, 3);
  // The byte is read in pairs from the left, and x 4 starts a new byte's worth of four pixels: 4
  // and 5 get 0, 6 and 7 get 2.
  FloodFill(fb, 5, 5, std::vector<uint8_t>{10, 10, 10, 10});  // 00 00 10 10
  EXPECT_EQ(fb.At(4, 5), 0);
  EXPECT_EQ(fb.At(5, 5), 0);
  EXPECT_EQ(fb.At(6, 5), 2);
  EXPECT_EQ(fb.At(7, 5), 2);
}

TEST(FillQuad, ClearsTheAreaAndClosesIt) {
  Framebuffer fb = MakeFramebuffer(GraphicsMode::kVga640x480x16);
  // A coloured ground makes the clearing visible, since a new framebuffer is 0 already.
  FillBox(fb, 0, 0, 100, 100, 4);
  // A side face: two vertical edges, the second 6 up and 6 right.
  FillQuad(fb, 20, 80, 20, 40, 26, 74, 26, 34);
  EXPECT_EQ(fb.At(20, 60), 15);
  EXPECT_EQ(fb.At(26, 50), 15);
  EXPECT_EQ(fb.At(23, 60), 0);   // cleared inside
  EXPECT_EQ(fb.At(23, 77), 15);  // bottom joining edge
  EXPECT_EQ(fb.At(23, 37), 15);  // top joining edge
  // A flood fill from inside stays inside.
  std::vector<uint8_t> red(32);
  // Byte 2 alone is bit 2 of the colour, so this tile is solid 4, the same as the ground around
  // the face.
  for (int r = 0; r < 8; ++r) red[r * 4 + 2] = 255;
  FloodFill(fb, 21, 41, red);
  EXPECT_EQ(fb.At(23, 60), 4);
  EXPECT_EQ(fb.At(10, 10), 4);
  EXPECT_EQ(fb.At(30, 60), 4);
  int inside = 0;
  // No pixel of colour 0 may remain in the face's columns: the fill has to reach all of the
  // cleared area, including the narrow corners under the slanted edges.
  for (int y = 30; y < 85; ++y)
    for (int x = 20; x <= 26; ++x) inside += fb.At(x, y) == 0;
  EXPECT_EQ(inside, 0);
}

TEST(Arc, EllipseIsClosedAndSquashed) {
  Framebuffer fb = MakeFramebuffer(GraphicsMode::kVga640x480x16);
  // The factor 0.5 shortens the vertical radius to 50, so the top is at 240 - 50 = 190 and the
  // bottom at 290. The end angle falls a little short of a full turn, yet the outline must have no
  // gap.
  DrawArc(fb, 300, 240, 100, 0.5, 0, 2 * 3.1415926, 15, false);
  EXPECT_EQ(fb.At(400, 240), 15);
  EXPECT_EQ(fb.At(300, 190), 15);
  EXPECT_EQ(fb.At(300, 290), 15);
  std::vector<uint8_t> blue(32);
  for (int r = 0; r < 8; ++r) blue[r * 4] = 255;
  // Flooding from the centre proves the outline closed, because one gap would let the colour run
  // out to the corner of the screen.
  FloodFill(fb, 300, 240, blue);
  EXPECT_EQ(fb.At(0, 0), 0);  // nothing leaked out
  EXPECT_EQ(fb.At(300, 200), 1);
}

TEST(Arc, WedgeHasRadiusLines) {
  Framebuffer fb = MakeFramebuffer(GraphicsMode::kVga640x480x16);
  // A quarter from just above angle 0 to pi/2. Angles grow counter-clockwise on the screen, so
  // pi/2 points up, towards smaller y.
  DrawArc(fb, 300, 240, 100, 1.0, 0.001, 3.1415926 / 2, 15, true);
  EXPECT_EQ(fb.At(350, 240), 15);  // along angle 0
  EXPECT_EQ(fb.At(300, 190), 15);  // along angle pi/2
  EXPECT_EQ(fb.At(250, 240), 0);
}

TEST(Patterns, SixteenColourPatternsAreTheSolidColours) {
  ChartScreen cs;
  SetUpScreen(cs, 8);
  // Patterns are numbered from 1, hence the k - 1 below. The seventh has the same colour as the
  // first.
  const int expected[] = {9, 12, 2, 6, 7, 13, 9};
  for (int k = 1; k <= 7; ++k) {
    // In a solid pattern the position makes no difference, so one arbitrary point is enough to
    // read its colour.
    EXPECT_EQ(TileColour(cs.fb, cs.Pattern(k), 3, 5), expected[k - 1]) << k;
    EXPECT_EQ(PatternColour(cs, k), expected[k - 1]);
  }
}

TEST(Patterns, TablesOfTheOtherScreens) {
  ChartScreen herc;
  SetUpScreen(herc, 2);
  EXPECT_EQ(herc.Pattern(2), (Tile{0, 0, 0, 0}));
  EXPECT_EQ(herc.Pattern(6), (Tile{170, 0, 170, 0}));
  EXPECT_EQ(PatternColour(herc, 2), 7);  // empty pattern: top bits 0 become 7
  ChartScreen cga;
  SetUpScreen(cga, 4);
  EXPECT_EQ(cga.Pattern(4), (Tile{10, 10, 10, 10}));
  EXPECT_EQ(PatternColour(cga, 1), 2);
  EXPECT_EQ(PatternColour(cga, 3), 1);
  EXPECT_EQ(PatternColour(cga, 5), 3);
  ChartScreen mono;
  SetUpScreen(mono, 1);  // the monochrome EGA uses the 4-byte table, as detected
  EXPECT_EQ(mono.Pattern(1).size(), 4u);
  // Code() gives the treated code, 5 for a detected 1, even though the pattern table follows the
  // detected one.
  EXPECT_EQ(mono.Code(), 5);
}

TEST(TextSize, CellHeightByAdapter) {
  // Only the CGA gets a cell smaller than the points asked for: 12 gives 10 and 10 gives 8.
  struct Case {
    int detected, points, cell;
  } cases[] = {{8, 12, 12}, {5, 12, 12}, {2, 12, 12}, {4, 12, 10}, {4, 10, 8},
               {7, 12, 12}, {1, 12, 12}};
  for (const auto& c : cases) {
    ChartScreen cs;
    SetUpScreen(cs, c.detected);
    SetTextSize(cs, c.points);
    EXPECT_EQ(cs[setting::kCellHeight], c.cell) << c.detected;
  }
}

// Only exact halves go to the even side: 2.5 falls to 2 and 3.5 rises to 4, while 2.51 is past the
// half and rounds up to 3 as usual.
TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(NearestEven(2.5), 2);
  EXPECT_EQ(NearestEven(3.5), 4);
  EXPECT_EQ(NearestEven(-0.5), 0);
  EXPECT_EQ(NearestEven(2.51), 3);
}

}  // namespace
