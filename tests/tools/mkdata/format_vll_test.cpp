#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "services/screenlib.h"
#include "tests/services/fixtures.h"
#include "tools/mkdata/common.h"
#include "tools/mkdata/formats.h"
#include "tools/mkdata/vll_text.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace mkdata::vll {
namespace {

namespace fs = std::filesystem;
using testlib::Block;
using testlib::Words;

using testdir::ReadFile;

std::vector<uint8_t> Image(const std::vector<uint8_t>& block, uint16_t seg = 0, uint16_t off = 0,
                           int length = -1) {
  mkdata::Image im;
  im.segment = seg;
  im.offset = off;
  im.length = static_cast<uint16_t>(length < 0 ? static_cast<int>(block.size()) : length);
  im.block = block;
  return MakeImage(im);
}

std::string Row(const std::string& s) { return "|" + s + std::string(80 - s.size(), ' ') + "|\n"; }

TEST(MkdataVll, GeneralLibraryRoundTripsExactly) {
  const std::string text = ReadFile(std::string(VLTR_SOURCE_DIR) + "/data/screens/VLTRLIB.VLL.txt");
  ASSERT_FALSE(text.empty());
  const std::vector<uint8_t> image = CompileLibrary(text);
  const std::string dumped = DumpLibrary(image);
  EXPECT_EQ(CompileLibrary(dumped), image);
  // The installed file is this compilation, and it fits the general library buffer.
  EXPECT_EQ(mkdata::ReadFileBytes(std::string(VLTR_SHARE_DIR) + "/VLTRLIB.VLL"), image);
  EXPECT_LE(image.size() - 7, services::kGeneralLibraryWords * 2);
}

TEST(MkdataVll, SourceTextGivesTheCellsItShows) {
  const std::string text =
      "colours a=1F b=4E\n"
      "screen BOX from 2,79 to 3,2\n" +
      Row("") + Row("") + "colours\n" + Row(std::string(78, ' ') + "ab") + Row("ba") +
      "end\n"
      "# a function-key line\n"
      "screen fk from 25,1 to 25,3\n"
      "|F1▒" + std::string(77, ' ') + "|   \n"
      "colour b\n"
      "end\n";
  Library lib = ParseLibraryText(text);
  ASSERT_EQ(lib.screens.size(), 2u);
  EXPECT_EQ(lib.screens[0].offset, console::ScreenOffset(2, 79));
  EXPECT_EQ(lib.screens[0].cells, (Words{0x1F20, 0x4E20, 0x4E20, 0x1F20}));
  EXPECT_EQ(lib.screens[1].name, "fk");
  EXPECT_EQ(lib.screens[1].cells, (Words{0x4E00 | 'F', 0x4E00 | '1', 0x4E00 | 177}));
  // Laid out as the loader reads it.
  auto loaded = services::LibraryFromBlock(BuildLibraryBlock(lib));
  EXPECT_EQ(loaded.count, 2);
  EXPECT_EQ(services::ScreenEntry(loaded, 1).start, 33);
  EXPECT_EQ(services::ScreenEntry(loaded, 2).start, 37);
  EXPECT_EQ(services::FindScreen("fk", loaded), 2);
}

// Libraries not made by the compiler: each dumps to a text that gives back every byte.
TEST(MkdataVll, AnyLibraryDumpsToTextThatCompilesBack) {
  auto entry = [](Words w, int i, int s, int o, int c, Words name) {
    if (w.size() < static_cast<size_t>(11 * i + 11)) w.resize(static_cast<size_t>(11 * i + 11));
    w[11 * i] = static_cast<uint16_t>(s);
    w[11 * i + 1] = static_cast<uint16_t>(o);
    w[11 * i + 2] = static_cast<uint16_t>(c);
    for (size_t k = 0; k < name.size(); ++k) w[11 * i + 3 + k] = name[k];
    return w;
  };
  auto plus = [](Words w, Words more) {
    w.insert(w.end(), more.begin(), more.end());
    return w;
  };
  Words manyColours;
  for (int a = 0; a < 256; ++a) manyColours.push_back(static_cast<uint16_t>((a << 8) | 'x'));
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
  };
  const Case cases[] = {
      {"empty block", Image({})},
      {"one odd byte", Image({0x41})},
      {"only N", Image(Block({3}))},
      {"compiled", Image(testlib::Library({{"A", 0, testlib::Cells(5, 'a', 7)}}))},
      {"odd length", [&] {
         auto b = Block(plus(entry({1}, 1, 22, 0, 1, {'A'}), {0x0741}));
         b.push_back(0x55);
         return Image(b);
       }()},
      {"N huge", Image(Block(plus(entry({40000}, 1, 22, 0, 2, {'A'}), {0x0741, 0x0742})))},
      {"N negative", Image(Block(plus(entry({0xFFFF}, 1, 22, 0, 2, {'A'}), {1, 2})))},
      {"used unused words", Image(Block(plus(entry({1, 9, 8, 7}, 1, 22, 0, 1, {'A'}), {0x0741})))},
      {"shared cells", Image(Block(plus(entry(entry({2}, 1, 33, 0, 2, {'A'}), 2, 33, 160, 2, {'B'}),
                                        {0x1E41, 0x1E42})))},
      {"cells before the directory end", Image(Block(entry({1}, 1, 0, 0, 12, {'A'})))},
      {"gap and trailing words",
       Image(Block(plus(entry({1}, 1, 30, 0, 1, {'A'}), {0, 0, 5, 0, 0, 0, 0, 0, 0x0741, 0, 9})))},
      {"character 0 and 256 colours", Image(Block(plus(entry({1}, 1, 22, 0, 256, {'C'}), manyColours)))},
      {"cells outside the block", Image(Block(plus(entry({1}, 1, 22, 3998, 500, {'A'}), {1, 2})))},
      {"0 cells starting at the block's end",
       Image(Block(plus(entry({1}, 1, 30, 0, 0, {'A'}), Words(8, 0))))},
      {"odd offset and 0 cells", Image(Block(entry(entry({2}, 1, 33, 3, 0, {'A'}), 2, 33, 7, 1, {'B'})))},
      {"odd names", Image(Block(plus(entry(entry({2}, 1, 33, 0, 1, {'A', 0, 'B'}), 2, 34, 0, 1,
                                           {' ', 0x1234, 'a', 'b', 'c', 'd', 'e', 'f'}),
                                     {0x0741, 0x0742})))},
      {"empty name", Image(Block(plus(entry({1}, 1, 22, 0, 1, {}), {0x0741})))},
      {"header words", Image(testlib::Library({{"A", 0, testlib::Cells(1, 'a', 7)}}), 0x1234, 0x5678)},
      {"length word wrong", Image(testlib::Library({{"A", 0, testlib::Cells(1, 'a', 7)}}), 0, 0, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    ASSERT_NO_THROW(text = DumpLibrary(c.image));
    EXPECT_EQ(CompileLibrary(text), c.image) << text;
  }
}

struct BadSource {
  const char* what;
  std::string text;
  int line;
  const char* says;
};

TEST(MkdataVll, FaultsInTheSourceNameTheirLine) {
  const std::string pic = Row("x");
  const BadSource cases[] = {
      {"undeclared key", "screen A from 1,1 to 1,80\n" + pic + "colours\n" + Row("q"), 4, "not declared"},
      {"short row", "colours a=07\nscreen A from 1,1 to 1,80\n|abc|\n", 3, "needs 80"},
      {"row without bars", "screen A from 1,1 to 1,80\nabc\n", 2, "expected"},
      {"name too long", "colours a=07\nscreen ABCDEFGHI from 1,1 to 1,80\n" + pic + "colour a\nend\n", 2,
       "longer than 8"},
      {"missing end", "colours a=07\nscreen A from 1,1 to 1,80\n" + pic + "colour a\n", 5, "ends"},
      {"end before start", "screen A from 2,1 to 1,80\n", 1, "ends before it starts"},
      {"bad column", "screen A from 1,0 to 1,80\n", 1, "out of range"},
      {"unknown line", "colours a=07\nfoo bar\n", 2, "unknown line"},
      {"key declared twice", "colours a=07\ncolours a=1F\n", 2, "already"},
      {"not code page 437", "colours a=07\nscreen A from 1,1 to 1,1\n|€" + std::string(79, ' ') + "|\n", 3,
       "not in code page 437"},
      {"overlapping screens",
       "colours a=07\nscreen A from 1,1 to 1,1\nstart 40\n" + pic + "colour a\nend\n"
       "screen B from 1,1 to 1,1\nstart 40\n" + Row("y") + "colour a\nend\n",
       0, "overlaps"},
  };
  for (const BadSource& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      CompileLibrary(c.text);
      ADD_FAILURE() << "compiled";
    } catch (const mkdata::Error& e) {
      EXPECT_EQ(e.line, c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

int Mkdata(const std::string& args) {
  int st = std::system((std::string(VLTR_BIN_DIR) + "/mkdata " + args + " 2>/dev/null").c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(MkdataVll, CommandLineChoosesTheFormatByExtension) {
  // A fresh directory: a fixed name in /tmp is shared with every other run on the machine.
  const testdir::TempDir temp(false);
  const fs::path& dir = temp.path();
  const std::string src = std::string(VLTR_SOURCE_DIR) + "/data/screens/VLTRLIB.VLL.txt";
  const std::string out = (dir / "lib.vll").string(), back = (dir / "lib.txt").string();
  EXPECT_EQ(Mkdata("compile " + src + " " + out), 0);
  EXPECT_EQ(Mkdata("dump " + out + " " + back), 0);
  EXPECT_EQ(CompileLibrary(ReadFile(back)), mkdata::ReadFileBytes(out));
  EXPECT_EQ(Mkdata("compile " + src + " " + (dir / "lib.xyz").string()), 2);
  std::ofstream(dir / "bad.txt") << "nonsense\n";
  EXPECT_EQ(Mkdata("compile " + (dir / "bad.txt").string() + " " + (dir / "bad.VLL").string()), 1);
  EXPECT_FALSE(fs::exists(dir / "bad.VLL"));
  EXPECT_NE(mkdata::FormatForFile("a/b/VLTRLIB.vll"), nullptr);
  EXPECT_EQ(mkdata::FormatForFile("VLTRLIB.VLL.txt"), nullptr);
}

}  // namespace
}  // namespace mkdata::vll
