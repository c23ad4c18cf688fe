#include "services/screenlib.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "services/files.h"
#include "console/screen.h"
#include "tests/services/fixtures.h"
#include "tests/support/temp_dir.h"

namespace services {
using namespace console;
namespace {

using testlib::Block;
using testlib::Cells;
using testlib::Words;

class ScreenLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen() = ScreenBuffer{};
    SetColour(7, 0);
    ClearScreen();
    before_ = Screen().cells;
  }
  // The cells that differ from the screen as it was before the test drew.
  std::vector<int> Changed() const {
    std::vector<int> out;
    for (int i = 0; i < kCells; ++i)
      if (Screen().cells[i] != before_[i]) out.push_back(i);
    return out;
  }
  std::array<CellWord, kCells> before_;
};

TEST_F(ScreenLibTest, EmptyLibraryFindsNothing) {
  for (const ScreenLibrary& lib : {LibraryFromBlock(Block(Words{0})), LibraryFromBlock({}),
                                   LoadLibrary("NO-SUCH.VLL")}) {
    EXPECT_EQ(lib.count, 0);
    EXPECT_EQ(FindScreen("FUNKEY", lib), 0);
    EXPECT_EQ(FindScreen("", lib), 0);
    EXPECT_FALSE(ShowScreen("FUNKEY", lib).ok());
  }
  EXPECT_TRUE(LoadLibrary("NO-SUCH.VLL").missing);
  EXPECT_TRUE(Changed().empty());
}

TEST_F(ScreenLibTest, SameNameTwiceShowsTheLowerIndex) {
  auto lib = LibraryFromBlock(testlib::Library({{"TWIN", 0, Cells(3, 'a', 0x1E)},
                                                {"TWIN", 0, Cells(3, 'b', 0x2F)}}));
  EXPECT_EQ(FindScreen("TWIN", lib), 1);
  EXPECT_TRUE(ShowScreen("TWIN", lib).ok());
  EXPECT_EQ(CellAt(1, 1), MakeCell('a', 0x1E));
  EXPECT_EQ(CellAt(1, 3), MakeCell('a', 0x1E));
}

struct NameCase {
  const char* stored;
  const char* wanted;
  int find;  // FindScreen (exact)
  int show;  // ShowScreen (trimmed, upper-cased): -1 drawn, 0 not
};

TEST_F(ScreenLibTest, NamesMatchExactlyUpToEightCharacters) {
  const NameCase cases[] = {
      {"FUNKEY", " funkey ", 0, -1},     // blanks trimmed and upper-cased by ShowScreen only
      {"FUNKEY", "FUNKEY", 1, -1},
      {"FUNKEY", "funkey", 0, -1},       // FindScreen is case-sensitive
      {"FUNKEY", "FUNKE", 0, 0},
      {"FUNKEY", "FUNKEYS", 0, 0},
      {"VLTRGCFK", "VLTRGCFK", 1, -1},   // a full 8-character name
      {"VLTRGCFK", "VLTRGCFKX", 0, 0},   // 9 characters never match
      {"VLTRGCFK", "vltrgcfk ", 0, -1},
      {"!IDE", "!ide", 0, -1},
      {"VLTRTPF0", "VLTRTPf0", 0, -1},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / '" + c.wanted + "'");
    auto lib = LibraryFromBlock(testlib::Library({{c.stored, 3840, Cells(80, 'x', 0x70)}}));
    EXPECT_EQ(FindScreen(c.wanted, lib), c.find);
    EXPECT_EQ(ShowScreen(c.wanted, lib).ok(), c.show == -1);
  }
}

TEST_F(ScreenLibTest, NameStopsAtZeroWordOrAfterEight) {
  // Stored name words "ABCDEFGH" with no 0 after them, then a 9th word that is not part of it.
  Words w(11 + 11 + 1, 0);
  w[0] = 1;
  w[11] = 22;
  w[12] = 0;
  w[13] = 1;
  for (int k = 0; k < 8; ++k) w[14 + k] = static_cast<uint16_t>('A' + k);
  w[22] = MakeCell('z', 7);
  auto lib = LibraryFromBlock(Block(w));
  EXPECT_EQ(FindScreen("ABCDEFGH", lib), 1);
  // A name word above 255 is no character: nothing can match it.
  w[16] = 0x141;
  EXPECT_EQ(FindScreen("ABCDEFGH", LibraryFromBlock(Block(w))), 0);
  EXPECT_EQ(FindScreen("AB", LibraryFromBlock(Block(w))), 0);
}

TEST_F(ScreenLibTest, OneRowScreenRepaintsRow25Only) {
  auto lib = LibraryFromBlock(testlib::Library({{"FUNKEY", 3840, Cells(80, 'F', 0x70)}}));
  EXPECT_TRUE(ShowScreen("FUNKEY", lib).ok());
  std::vector<int> changed = Changed();
  ASSERT_EQ(changed.size(), 80u);
  EXPECT_EQ(changed.front(), 24 * 80);
  EXPECT_EQ(changed.back(), kCells - 1);
}

// Damaged libraries: what gets drawn, and never anything from outside the loaded words.
struct DamageCase {
  const char* what;
  Words words;
  int show;           // ShowScreen("S"): -1 drawn, 0 not
  int drawnCells;     // how many screen cells change
  bool damaged;
};

Words Entry(Words w, int i, int start, int offset, int cells, const char* name) {
  size_t need = static_cast<size_t>(11 * i + 11);
  if (w.size() < need) w.resize(need, 0);
  w[11 * i] = static_cast<uint16_t>(start);
  w[11 * i + 1] = static_cast<uint16_t>(offset);
  w[11 * i + 2] = static_cast<uint16_t>(cells);
  for (int k = 0; name[k] && k < 8; ++k) w[11 * i + 3 + k] = static_cast<uint8_t>(name[k]);
  return w;
}

Words WithCells(Words w, int count, CellWord cell) {
  w.insert(w.end(), static_cast<size_t>(count), cell);
  return w;
}

TEST_F(ScreenLibTest, DamagedLibrariesDrawOnlyWhatIsInside) {
  const CellWord x = MakeCell('x', 0x4F);
  Words one = {1};
  const DamageCase cases[] = {
      {"intact", WithCells(Entry(one, 1, 22, 0, 5, "S"), 5, x), -1, 5, false},
      {"count runs past the data", WithCells(Entry(one, 1, 22, 0, 6, "S"), 5, x), 0, 0, true},
      {"count 65535", WithCells(Entry(one, 1, 22, 0, 65535, "S"), 5, x), 0, 0, true},
      {"start past the end", WithCells(Entry(one, 1, 60000, 0, 5, "S"), 5, x), 0, 0, true},
      {"start 0 draws the words themselves", WithCells(Entry(one, 1, 0, 0, 5, "S"), 5, x), -1, 5,
       false},
      {"odd offset", WithCells(Entry(one, 1, 22, 3, 5, "S"), 5, x), 0, 0, true},
      {"offset below the screen", WithCells(Entry(one, 1, 22, 4000, 5, "S"), 5, x), 0, 0, true},
      {"offset 65534", WithCells(Entry(one, 1, 22, 65534, 5, "S"), 5, x), 0, 0, true},
      {"run past the last cell is clipped", WithCells(Entry(one, 1, 22, 3990, 10, "S"), 10, x), -1,
       5, false},
      {"N huge: capped to the entries present",
       WithCells(Entry(Words{30000}, 1, 22, 0, 5, "S"), 5, x), -1, 5, true},
      {"N negative", WithCells(Entry(Words{0x8000}, 1, 22, 0, 5, "S"), 5, x), 0, 0, true},
      {"directory cut short", Words{3, 22, 0, 5, 'S'}, 0, 0, true},
      {"only L(0)", Words{5}, 0, 0, true},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // Each case is loaded from a buffer of exactly its own size, so ASan sees any over-read.
    std::vector<uint8_t> bytes = Block(c.words);
    auto lib = LibraryFromBlock(bytes);
    EXPECT_EQ(lib.damaged, c.damaged);
    EXPECT_EQ(ShowScreen("S", lib).ok(), c.show == -1);
    EXPECT_EQ(static_cast<int>(Changed().size()), c.drawnCells);
    for (int i = 1; i <= lib.count; ++i) (void)ScreenEntry(lib, i);
  }
}

TEST_F(ScreenLibTest, TruncatedFileDrawsTheScreensStillWhole) {
  std::vector<uint8_t> block = testlib::Library(
      {{"FIRST", 0, Cells(80, '1', 0x17)}, {"SECOND", 160, Cells(80, '2', 0x17)}});
  for (size_t keep : {block.size() - 1, block.size() - 80, size_t(11 * 3 * 2 + 80 * 2), size_t(11 * 3 * 2 + 10),
                      size_t(30), size_t(1)}) {
    SCOPED_TRACE(keep);
    SetUp();
    std::vector<uint8_t> cut(block.begin(), block.begin() + static_cast<long>(keep));
    auto lib = LibraryFromBlock(cut);
    const bool firstWhole = keep >= 11 * 3 * 2 + 80 * 2;
    EXPECT_EQ(ShowScreen("FIRST", lib).ok(), firstWhole);
    EXPECT_FALSE(ShowScreen("SECOND", lib).ok());
    EXPECT_EQ(Changed().size(), firstWhole ? 80u : 0u);
  }
}

TEST_F(ScreenLibTest, GeneralBufferCutsALongerFile) {
  // Three full screens and a row end at word 6145; a fourth full screen lies past 6411.
  std::vector<uint8_t> block = testlib::Library({{"ONE", 0, Cells(2000, '1', 0x17)},
                                                 {"TWO", 0, Cells(2000, '2', 0x17)},
                                                 {"LINE", 3840, Cells(80, 'L', 0x70)},
                                                 {"THREE", 0, Cells(2000, '3', 0x17)},
                                                 {"FOUR", 0, Cells(2000, '4', 0x17)}});
  const testdir::TempDir temp(false);  // not a fixed name in /tmp, which other runs share
  const std::string path = (temp.path() / "LONG.VLL").string();
  std::vector<uint8_t> image = {0xFD, 0, 0, 0, 0, static_cast<uint8_t>(block.size() & 0xFF),
                                static_cast<uint8_t>(block.size() >> 8)};
  image.insert(image.end(), block.begin(), block.end());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                              static_cast<std::streamsize>(image.size()));
  auto lib = LoadLibrary(path, kGeneralLibraryWords);
  EXPECT_TRUE(lib.cut);
  EXPECT_EQ(lib.words.size(), kGeneralLibraryWords);
  EXPECT_FALSE(ShowScreen("FOUR", lib).ok());
  EXPECT_TRUE(ShowScreen("THREE", lib).ok());
  EXPECT_TRUE(ShowScreen("LINE", lib).ok());
  EXPECT_EQ(CellAt(1, 1), MakeCell('3', 0x17));
  EXPECT_EQ(CellAt(25, 1), MakeCell('L', 0x70));
  // Sized from the file, the same library is whole.
  auto whole = LoadLibrary(path, LibraryWordsForFile(path));
  EXPECT_FALSE(whole.cut);
  EXPECT_TRUE(ShowScreen("FOUR", whole).ok());
  std::filesystem::remove(path);
}

TEST_F(ScreenLibTest, RestoreRowsPutsBackOnlyThoseRows) {
  for (int r = 1; r <= kRows; ++r) PaintBox(r, 1, r, kCols, r);
  WholeScreen saved;
  SaveWholeScreen(saved);
  PaintBox(1, 1, kRows, kCols, 0x70);
  RestoreRows(3, 4, saved);
  EXPECT_EQ(CellAttr(CellAt(2, 80)), 0x70);
  EXPECT_EQ(CellAttr(CellAt(3, 1)), 3);
  EXPECT_EQ(CellAttr(CellAt(4, 80)), 4);
  EXPECT_EQ(CellAttr(CellAt(5, 1)), 0x70);
  RestoreRows(1, kRows, saved);
  for (int r = 1; r <= kRows; ++r) EXPECT_EQ(CellAttr(CellAt(r, 40)), r);
}

// The general library as built from data/screens.
TEST_F(ScreenLibTest, InstalledGeneralLibraryHasItsScreens) {
  const std::string path = std::string(VLTR_SHARE_DIR) + "/VLTRLIB.VLL";
  auto lib = LoadLibrary(path, kGeneralLibraryWords);
  ASSERT_FALSE(lib.missing);
  EXPECT_FALSE(lib.cut);
  EXPECT_FALSE(lib.damaged);
  struct Expect { const char* name; int offset; int cells; };
  for (const Expect& e : {Expect{"BANNERAP", 0, 2000}, Expect{"HELP-APP", 160, 1920},
                          Expect{"FUNKEY", 3840, 80}, Expect{"STAND-BY", -1, -1},
                          Expect{"32KLIMIT", -1, -1}, Expect{"500LIMIT", -1, -1}}) {
    SCOPED_TRACE(e.name);
    int i = FindScreen(e.name, lib);
    ASSERT_GT(i, 0);
    LibraryScreen s = ScreenEntry(lib, i);
    EXPECT_TRUE(s.drawable);
    EXPECT_EQ(s.drawCells, s.cells);
    if (e.offset >= 0) { EXPECT_EQ(s.offset, e.offset); }
    if (e.cells >= 0) { EXPECT_EQ(s.cells, e.cells); }
  }
  // The function-key line begins with "F" at column 2 (the print key tests for it).
  ASSERT_TRUE(ShowScreen("FUNKEY", lib).ok());
  EXPECT_EQ(ReadScreenText(25, 2, 1), "F");
  // The farewell goes over row 23, columns 17-64, in the banner's own colours: one
  // attribute there, with a visible foreground.
  ASSERT_TRUE(ShowScreen("BANNERAP", lib).ok());
  const uint8_t farewell = CellAttr(CellAt(23, 17));
  for (int c = 17; c <= 64; ++c) EXPECT_EQ(CellAttr(CellAt(23, c)), farewell);
  EXPECT_NE(farewell & 0x0F, (farewell >> 4) & 0x07);
}

}  // namespace
}  // namespace services
