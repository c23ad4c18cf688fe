#include "services/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "console/screen.h"
#include "tests/support/temp_dir.h"

namespace services {
using namespace console;
namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"VLTR_LPT1", "VLTR_LPT2", "VLTR_LPT3"}) unsetenv(v);
    Screen() = ScreenBuffer{};
    // Every row different, with line characters and a top-half byte, in many attributes.
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c)
        CellAt(r, c) = MakeCell(static_cast<uint8_t>(c == 1 ? 0xC9 : 'A' + (r + c) % 26),
                                static_cast<uint8_t>(r));
  }
  void TearDown() override {
    for (const char* v : {"VLTR_LPT1", "VLTR_LPT2", "VLTR_LPT3"}) unsetenv(v);
  }
  static std::string ExpectedScreen() {
    std::string s;
    for (int r = 1; r <= kRows; ++r) s += ReadScreenText(r, 1, kCols) + "\r\n";
    return s;
  }
  testdir::TempDir dir_;
};

TEST_F(PrinterTest, PrintScreenToTheDefaultFileWrites25RowsWithCrLf) {
  EXPECT_TRUE(PrinterReady(1));
  EXPECT_FALSE(std::filesystem::exists("LPT1.PRN")) << "asking must not create the file";
  auto printed = PrintScreen(1);
  EXPECT_TRUE(printed) << printed.message();
  const std::string out = testdir::ReadFile("LPT1.PRN");
  ASSERT_EQ(out.size(), 25u * 82u);
  EXPECT_EQ(out, ExpectedScreen());
  EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xC9);  // code page 437 bytes, not UTF-8

  EXPECT_TRUE(PrintScreen(1));  // appended
  EXPECT_EQ(testdir::ReadFile("LPT1.PRN"), ExpectedScreen() + ExpectedScreen());

  EXPECT_TRUE(PrintScreen(2));
  EXPECT_EQ(testdir::ReadFile("LPT2.PRN"), ExpectedScreen());
}

TEST_F(PrinterTest, FileDestinationIsAppendedTo) {
  std::filesystem::create_directory("out");
  setenv("VLTR_LPT3", "out/printer.txt", 1);
  testdir::WriteFile("out/printer.txt", "before\r\n");
  EXPECT_TRUE(PrintLines(3, {"one", "", "three"}).ok());
  EXPECT_EQ(testdir::ReadFile("out/printer.txt"), "before\r\none\r\n\r\nthree\r\n");
}

TEST_F(PrinterTest, DestinationsThatCannotBeOpenedAreNotReadyAndGetNothing) {
  testdir::WriteFile("READONLY.PRN", "kept");
  ::chmod("READONLY.PRN", 0444);
  std::filesystem::create_directory("ADIR");
  const struct {
    int printer;
    const char* setting;  // nullptr: unset
  } cases[] = {
      {1, "READONLY.PRN"},
      {1, "no-such-dir/LPT1.PRN"},
      {1, "ADIR"},
      {2, "|no-such-printer-command-vltr"},
      {2, "|./READONLY.PRN"},  // not executable
      {3, "|"},
      {3, "|   "},
      {0, nullptr},
      {4, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(unset)");
    if (c.printer >= 1 && c.printer <= 3) {
      const std::string var = "VLTR_LPT" + std::to_string(c.printer);
      setenv(var.c_str(), c.setting, 1);
    }
    EXPECT_FALSE(PrinterReady(c.printer));
    EXPECT_FALSE(PrintScreen(c.printer).ok());
    EXPECT_FALSE(PrintLines(c.printer, {"x"}).ok());
    PrinterStream s;
    auto opened = s.Open(c.printer);
    EXPECT_FALSE(s.IsOpen());
    ASSERT_FALSE(opened);
    EXPECT_FALSE(opened.message().empty());
  }
  EXPECT_EQ(testdir::ReadFile("READONLY.PRN"), "kept");
  EXPECT_FALSE(std::filesystem::exists("no-such-dir"));
  EXPECT_TRUE(std::filesystem::is_empty("ADIR"));
  for (const char* name : {"LPT1.PRN", "LPT2.PRN", "LPT3.PRN"})
    EXPECT_FALSE(std::filesystem::exists(name)) << name;
}

TEST_F(PrinterTest, CommandDestinationGetsThePrintoutWithoutAShell) {
  // The blanks split the words; the semicolon and dollar sign are plain characters of a
  // file name, since no shell sees the setting.
  setenv("VLTR_LPT1", "|tee -a out;$HOME.txt", 1);
  EXPECT_TRUE(PrinterReady(1));
  EXPECT_TRUE(PrintScreen(1));
  EXPECT_EQ(testdir::ReadFile("out;$HOME.txt"), ExpectedScreen());

  PrinterStream s;
  ASSERT_TRUE(s.Open(1));
  EXPECT_TRUE(s.WriteLine("gear table"));
  EXPECT_TRUE(s.Write(std::string("\x1B" "K\x02\x00\xFF\x81", 6)));  // bit-image bytes pass as they are
  EXPECT_TRUE(s.Close());
  EXPECT_EQ(testdir::ReadFile("out;$HOME.txt"),
            ExpectedScreen() + "gear table\r\n" + std::string("\x1B" "K\x02\x00\xFF\x81", 6));
}

TEST_F(PrinterTest, CommandThatFailsOrStopsReadingIsAnError) {
  setenv("VLTR_LPT2", "|false", 1);
  EXPECT_TRUE(PrinterReady(2));  // it can be started
  auto printed = PrintScreen(2);
  ASSERT_FALSE(printed.ok());
  EXPECT_NE(printed.message().find("Printer 2 failed"), std::string::npos) << printed.message();

  // A megabyte into a command that never reads: the write fails instead of the program
  // being ended by a broken pipe.
  PrinterStream s;
  ASSERT_TRUE(s.Open(2));
  (void)s.Write(std::string(1 << 20, 'x'));
  auto closed = s.Close();
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.message(), "print command exit status 1");  // the cause, not the refused write
}

TEST_F(PrinterTest, WritesAfterAFailureAndOnAClosedStreamFail) {
  PrinterStream s;
  EXPECT_FALSE(s.Write("x"));
  ASSERT_TRUE(s.Open(1));
  EXPECT_TRUE(s.Write("ab"));
  EXPECT_TRUE(s.Close());
  EXPECT_FALSE(s.Write("c"));
  EXPECT_EQ(testdir::ReadFile("LPT1.PRN"), "ab");
}

TEST(PrinterNumber, DeviceNames) {
  const struct {
    const char* name;
    int number;
  } cases[] = {{"LPT1:", 1}, {"lpt2", 2}, {"Lpt3:", 3}, {"LPT4:", 0},
               {"LPT0", 0},  {"LPT", 0},  {"SCRN:", 0}, {"LPT1.PRN", 0}};
  for (const auto& c : cases) EXPECT_EQ(PrinterNumber(c.name), c.number) << c.name;
}

}  // namespace
}  // namespace services
