// The outputs of the graphics screen: printer streams, sixel, kitty, blocks, PNG.
#include <gtest/gtest.h>
#include <sixel.h>

#include <cstdlib>

#include "charts/graphics/draw.h"
#include "charts/graphics/image.h"
#include "charts/printout.h"
#include "charts/vlgrph.h"
#include "tests/support/headless_console.h"
#include "tests/charts/support.h"

namespace {

using namespace charts;

Framebuffer Sample(GraphicsMode mode) {
  Framebuffer fb = MakeFramebuffer(mode);
  for (int y = 0; y < fb.height; ++y)
    for (int x = 0; x < fb.width; ++x)
      fb.pixels[static_cast<size_t>(y) * fb.width + x] =
          static_cast<uint8_t>(((x / 7) ^ (y / 5)) % fb.colours);
  return fb;
}

constexpr GraphicsMode kAllModes[] = {
    GraphicsMode::kCga320x200x4,  GraphicsMode::kEga640x350x16, GraphicsMode::kEga640x350x2,
    GraphicsMode::kVga640x480x16, GraphicsMode::kVga640x480x2,  GraphicsMode::kHerc720x348x2};

TEST(HpStream, OneRasterRowARowWithTheScreensByteCount) {
  for (GraphicsMode mode : kAllModes) {
    Framebuffer fb = Sample(mode);
    const int bytes = fb.width / 8;  // 40, 80 or 90
    std::string s = HpStream(fb, " 75");
    const std::string head = "\x1b*t 75R\x1b*r1A";
    ASSERT_EQ(s.substr(0, head.size()), head);
    size_t pos = head.size();
    const std::string row = "\x1b*b" + std::to_string(bytes) + "W";
    for (int y = 0; y < fb.height; ++y) {
      ASSERT_EQ(s.substr(pos, row.size()), row) << y;
      pos += row.size();
      for (int x = 0; x < fb.width; x += 8)
        ASSERT_EQ(static_cast<uint8_t>(s[pos++]), DotByte(fb, x, y, 3 - y % 4)) << y;
    }
    EXPECT_EQ(s.substr(pos), "\x1b*rB");
  }
}

TEST(EpsonStream, OneBitImageLineForEachEightColumns) {
  struct Case {
    GraphicsMode mode;
    int dots;
  } cases[] = {{GraphicsMode::kCga320x200x4, 200},   {GraphicsMode::kEga640x350x16, 350},
               {GraphicsMode::kEga640x350x2, 350},   {GraphicsMode::kVga640x480x16, 480},
               {GraphicsMode::kVga640x480x2, 480},   {GraphicsMode::kHerc720x348x2, 350}};
  for (const auto& c : cases) {
    Framebuffer fb = Sample(c.mode);
    std::string s = EpsonStream(fb);
    ASSERT_EQ(s.substr(0, 3), std::string("\x1b" "3\x18"));
    size_t pos = 3;
    for (int x = 0; x < fb.width; x += 8) {
      ASSERT_EQ(s.substr(pos, 4), std::string("\r\n\x1bK"));
      pos += 4;
      int count = static_cast<uint8_t>(s[pos]) + 256 * static_cast<uint8_t>(s[pos + 1]);
      ASSERT_EQ(count, c.dots);
      pos += 2;
      pos += c.dots - fb.height;  // the Hercules screen's two blank rows below it
      // The bottom row first: the picture is turned a quarter.
      ASSERT_EQ(static_cast<uint8_t>(s[pos]), DotByte(fb, x, fb.height - 1, 3));
      ASSERT_EQ(static_cast<uint8_t>(s[pos + fb.height - 1]), DotByte(fb, x, 0, 3 - (fb.height - 1) % 4));
      pos += fb.height;
    }
    EXPECT_EQ(pos, s.size());
  }
}

TEST(Dither, PhaseMasksByColourPlane) {
  Framebuffer ega = MakeFramebuffer(GraphicsMode::kVga640x480x16);
  FillBox(ega, 0, 0, 7, 3, 1);  // plane 0 only
  EXPECT_EQ(DotByte(ega, 0, 0, 3), 0x40);
  EXPECT_EQ(DotByte(ega, 0, 0, 2), 0x04);
  EXPECT_EQ(DotByte(ega, 0, 0, 1), 0x10);
  EXPECT_EQ(DotByte(ega, 0, 0, 0), 0x01);
  FillBox(ega, 0, 0, 7, 0, 15);
  EXPECT_EQ(DotByte(ega, 0, 0, 2), 0x04 | 0x15 | 0xBB | 0x40);
  Framebuffer cga = MakeFramebuffer(GraphicsMode::kCga320x200x4);
  FillBox(cga, 0, 0, 7, 0, 3);
  FillBox(cga, 8, 0, 15, 0, 1);
  FillBox(cga, 16, 0, 23, 0, 2);
  EXPECT_EQ(DotByte(cga, 0, 0, 0), 0xFF);  // colour 3 always prints
  EXPECT_EQ(DotByte(cga, 8, 0, 1), 0x10);  // colour 1 through byte 0
  EXPECT_EQ(DotByte(cga, 16, 0, 1), 0x2A); // colour 2 through byte 1
  Framebuffer mono = MakeFramebuffer(GraphicsMode::kHerc720x348x2);
  SetPixel(mono, 1, 0, 1);
  EXPECT_EQ(DotByte(mono, 0, 0, 0), 0x40);  // a set pixel always prints
}

TEST(Printout, PrinterTypeFromSystemRecordOne) {
  testdir::TempDir dir;
  EXPECT_EQ(ReadPrinterType(), 0);
  std::string record(129, ' ');
  record[128] = 'h';
  testdir::WriteFile(dir.path() / "SYSTEM.DAT", record + std::string(129, 'E'));
  EXPECT_EQ(ReadPrinterType(), 'h');
  Framebuffer fb = MakeFramebuffer(GraphicsMode::kVga640x480x16);
  EXPECT_EQ(StreamForPrinterType(fb, 'h').substr(0, 7), "\x1b*t 75R");
  EXPECT_EQ(StreamForPrinterType(fb, 'H').substr(0, 7), "\x1b*t150R");
  EXPECT_EQ(StreamForPrinterType(fb, 'E').substr(0, 2), "\x1b" "3");
  EXPECT_TRUE(StreamForPrinterType(fb, 'X').empty());
  EXPECT_TRUE(StreamForPrinterType(fb, 'e').empty());
}

TEST(Printout, UnknownTypeBeepsAndPrintsNothing) {
  testdir::TempDir dir;
  unsetenv("VLTR_LPT1");
  console::StartHeadlessConsole("");
  ChartScreen cs = chartstest::MakeScreen(8);
  int before = console::HeadlessBellCount();
  PrintChart(cs);
  EXPECT_GT(console::HeadlessBellCount(), before);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "LPT1.PRN"));
  std::string record(129, ' ');
  record[128] = 'E';
  testdir::WriteFile(dir.path() / "SYSTEM.DAT", record);
  PrintChart(cs);
  PrintChart(cs);  // appended
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "LPT1.PRN"), 2 * EpsonStream(cs.fb).size());
  setenv("VLTR_LPT1", (dir.path() / "printer.out").c_str(), 1);
  PrintChart(cs);
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "printer.out"), EpsonStream(cs.fb).size());
  setenv("VLTR_LPT1", ("|dd status=none of=" + (dir.path() / "piped.out").string()).c_str(), 1);
  PrintChart(cs);
  unsetenv("VLTR_LPT1");
  EXPECT_EQ(testdir::ReadFile(dir.path() / "piped.out"), EpsonStream(cs.fb));
}

TEST(Printout, AFailedPrinterBeepsAndSaysWhereItFailed) {
  testdir::TempDir dir;
  std::string record(129, ' ');
  record[128] = 'E';
  testdir::WriteFile(dir.path() / "SYSTEM.DAT", record);
  console::StartHeadlessConsole("");
  for (const char* setting : {"/dev/full", "|false", "no-such-folder/x.prn"}) {
    SCOPED_TRACE(setting);
    setenv("VLTR_LPT1", setting, 1);
    ChartScreen cs = chartstest::MakeScreen(8);
    cs.fb.textRow = 25;
    cs.fb.textCol = 77;
    const Framebuffer before = cs.fb;
    const int bells = console::HeadlessBellCount();
    const std::string said = PrintChart(cs);
    EXPECT_GT(console::HeadlessBellCount(), bells);
    // The words name the printer and where it prints; the picture (printed again by the
    // next P) stays as it was.
    EXPECT_NE(said.find("Printer 1"), std::string::npos) << said;
    EXPECT_NE(said.find(std::string(setting).substr(std::string(setting).find_last_of("/|") + 1)),
              std::string::npos) << said;
    EXPECT_EQ(cs.fb.pixels, before.pixels);
  }
  unsetenv("VLTR_LPT1");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no-such-folder"));
}

TEST(Sixel, DecodesBackToTheFramebuffer) {
  for (GraphicsMode mode : kAllModes) {
    Framebuffer fb = Sample(mode);
    std::string s = EncodeSixel(fb);
    ASSERT_FALSE(s.empty());
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int w = 0, h = 0, ncolours = 0;
    ASSERT_EQ(sixel_decode_raw(reinterpret_cast<unsigned char*>(s.data()), static_cast<int>(s.size()),
                               &pixels, &w, &h, &palette, &ncolours, nullptr),
              SIXEL_OK);
    ASSERT_EQ(w, fb.width);
    ASSERT_GE(h, fb.height);
    auto pal = Palette(fb);
    size_t wrong = 0;
    for (int y = 0; y < fb.height; ++y)
      for (int x = 0; x < fb.width; ++x) {
        int index = pixels[static_cast<size_t>(y) * w + x];
        const Rgb& want = pal[fb.At(x, y)];
        const unsigned char* got = palette + 3 * index;
        // Sixel colours are percentages: allow the rounding of 0-100 back to 0-255.
        if (std::abs(got[0] - want.r) > 3 || std::abs(got[1] - want.g) > 3 ||
            std::abs(got[2] - want.b) > 3)
          ++wrong;
      }
    EXPECT_EQ(wrong, 0u);
    free(pixels);
    free(palette);
  }
}

TEST(Kitty, ChunkedBase64PngAndAnswers) {
  Framebuffer fb = Sample(GraphicsMode::kVga640x480x16);
  std::string s = EncodeKitty(fb);
  EXPECT_EQ(s.substr(0, 24), "\x1b_Ga=T,f=100,q=2,C=1,m=1");
  EXPECT_EQ(EncodeKitty(fb, 20).substr(0, 29), "\x1b_Ga=T,f=100,q=2,C=1,r=20,m=1");
  size_t chunks = 0, pos = 0;
  while ((pos = s.find("\x1b_G", pos)) != std::string::npos) ++chunks, ++pos;
  EXPECT_GT(chunks, 1u);
  EXPECT_NE(s.find("m=0;"), std::string::npos);
  EXPECT_EQ(s.substr(s.size() - 2), "\x1b\\");

  EXPECT_EQ(KindFromTerminalAnswer("\x1b_Gi=31;OK\x1b\\\x1b[?62;22c"), ImageKind::kKitty);
  EXPECT_EQ(KindFromTerminalAnswer("\x1b[?62;4;22c"), ImageKind::kSixel);
  EXPECT_EQ(KindFromTerminalAnswer("\x1b[?64;1;2;6;22c"), ImageKind::kText);
  EXPECT_EQ(KindFromTerminalAnswer("\x1b[?4c"), ImageKind::kSixel);
  EXPECT_EQ(KindFromTerminalAnswer("\x1b[?14;44c"), ImageKind::kText);
  EXPECT_EQ(KindFromTerminalAnswer(""), ImageKind::kText);
}

TEST(ImageKind, EnvironmentOverridesAndHeadlessShowsNothing) {
  console::StartHeadlessConsole("");
  struct Case {
    const char* value;
    ImageKind kind;
  } cases[] = {{"sixel", ImageKind::kSixel}, {"kitty", ImageKind::kKitty},
               {"text", ImageKind::kText},   {"none", ImageKind::kNone},
               {nullptr, ImageKind::kNone}};
  for (const auto& c : cases) {
    if (c.value) setenv("VLTR_IMAGE", c.value, 1);
    else unsetenv("VLTR_IMAGE");
    EXPECT_EQ(ChooseImageKind(), c.kind);
  }
  unsetenv("VLTR_IMAGE");
}

TEST(Blocks, HalfBlocksInTheScreensColours) {
  Framebuffer fb = MakeFramebuffer(GraphicsMode::kVga640x480x16);
  FillBox(fb, 0, 0, 639, 239, 12);
  std::string s = EncodeBlocks(fb, 2, 1, true);
  EXPECT_EQ(s, "\x1b[1;1H\x1b[38;2;255;85;85m\x1b[48;2;0;0;0m\xe2\x96\x80\xe2\x96\x80\x1b[0m");
}

TEST(Shrink, KeepsShapeAndThinLines) {
  Framebuffer fb = MakeFramebuffer(GraphicsMode::kVga640x480x16);
  DrawLine(fb, 0, 101, 639, 101, 15);
  Framebuffer small = ShrinkToFit(fb, 320, 1000);
  EXPECT_EQ(small.width, 320);
  EXPECT_EQ(small.height, 240);
  EXPECT_EQ(small.At(100, 50), 15);
  EXPECT_EQ(ShrinkToFit(fb, 0, 0).width, 640);
  EXPECT_EQ(ShrinkToFit(fb, 700, 500).height, 480);
}

TEST(Png, RoundTripsThePixels) {
  testdir::TempDir dir;
  for (GraphicsMode mode : kAllModes) {
    Framebuffer fb = Sample(mode);
    ASSERT_TRUE(WritePng(fb, "x.png"));
    int w, h;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadPngRgb("x.png", w, h, rgb));
    ASSERT_EQ(w, fb.width);
    ASSERT_EQ(h, fb.height);
    auto pal = Palette(fb);
    for (size_t i = 0; i < fb.pixels.size(); ++i)
      ASSERT_EQ(rgb[3 * i], pal[fb.pixels[i]].r) << i;
  }
}

}  // namespace
