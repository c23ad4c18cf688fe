#include "services/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

TEST(FilesTest, WholeFileUnderACap) {
  testdir::TempDir dir;
  testdir::WriteFile("FOUR.TXT", "abcd");
  testdir::WriteFile("EMPTY.TXT", "");
  struct Case {
    const char* name;
    size_t cap;
    int number;  // 0: read
  } cases[] = {
      {"FOUR.TXT", 4, 0},        // exactly the cap
      {"four.txt", 100, 0},      // found under its DOS name
      {"EMPTY.TXT", 0, 0},
      {"FOUR.TXT", 3, services::kFileTooLarge},
      {"NONE.TXT", 10, 53},
  };
  for (const Case& c : cases) {
    auto text = services::ReadWholeFile(c.name, c.cap);
    if (c.number == 0) {
      ASSERT_TRUE(text.ok()) << c.name << ": " << text.message();
      EXPECT_EQ(*text, std::string(c.name).starts_with("E") ? "" : "abcd");
    } else {
      ASSERT_FALSE(text.ok()) << c.name;
      EXPECT_EQ(text.failure().number, c.number) << c.name;
      EXPECT_NE(text.message().find(c.name), std::string::npos) << text.message();
    }
  }
}

// A file the size of which tells nothing (0 for the files of /proc) is read on to its end.
TEST(FilesTest, WholeFileOfNoStatedSize) {
  auto text = services::ReadWholeFile("/proc/self/status", 1 << 20);
  ASSERT_TRUE(text.ok()) << text.message();
  EXPECT_TRUE(text->starts_with("Name:")) << *text;
  auto capped = services::ReadWholeFile("/proc/self/status", 4);
  ASSERT_FALSE(capped.ok());
  EXPECT_EQ(capped.failure().number, services::kFileTooLarge);
}

TEST(FilesTest, TextLinesOfEveryEnding) {
  testdir::TempDir dir;
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},  // LF alone, no end to the last line
      {"one\r\n\r\n", {"one", ""}},
      {"\r", {""}},
      {"one\r\ntwo\x1A\r\nafter the mark", {"one", "two"}},  // the old editors' end mark
      {"one\r\n\x1A", {"one"}},
      {"a\0b\r\n"s, {"a\0b"s}},
  };
  for (const Case& c : cases) {
    testdir::WriteFile("LINES.TXT", c.text);
    auto lines = services::ReadTextLines("lines.txt");  // found under its DOS name
    ASSERT_TRUE(lines.ok()) << lines.message();
    EXPECT_EQ(*lines, c.lines) << c.text;
  }
  auto missing = services::ReadTextLines("NONE.TXT");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.failure().number, 53);
  std::filesystem::create_directory("FOLDER.TXT");
  EXPECT_FALSE(services::ReadTextLines("FOLDER.TXT").ok());  // a folder holds no lines
}

// Names looked up on one reading of the folder: a file under its own spelling is looked at
// afresh, only one under another spelling comes from the list.
TEST(FilesTest, FolderNamesReadOnceForTheMissing) {
  testdir::TempDir dir;
  testdir::WriteFile("RIDE.DAT", "r");
  testdir::WriteFile("misc.dat", "m");
  testdir::WriteFile("gone.dat", "g");
  std::filesystem::create_directory("ROUTE.DAT");
  const services::FolderNames folder;
  EXPECT_EQ(folder.Find("RIDE.DAT"), "RIDE.DAT");
  EXPECT_EQ(folder.Find("MISC.DAT"), "misc.dat");  // the list is read here
  EXPECT_EQ(folder.Find("ROUTE.DAT"), std::nullopt);  // a folder is no file
  EXPECT_EQ(folder.Find("BIKE.DAT"), std::nullopt);
  EXPECT_EQ(folder.Find(""), std::nullopt);
  EXPECT_EQ(folder.Resolve("BIKE.DAT"), "BIKE.DAT");  // a new file takes the program's spelling
  EXPECT_EQ(folder.Resolve("Misc.Dat"), "misc.dat");
  // Since the list was read: one file written under its own spelling, one taken away.
  testdir::WriteFile("BIKE.DAT", "b");
  std::filesystem::remove("gone.dat");
  EXPECT_EQ(folder.Find("BIKE.DAT"), "BIKE.DAT");
  EXPECT_EQ(folder.Find("GONE.DAT"), std::nullopt);
  std::filesystem::create_directory("sub");
  testdir::WriteFile("sub/note.txt", "n");
  EXPECT_EQ(folder.Find("sub/NOTE.TXT"), "sub/note.txt");  // a folder part: looked up at once
}

TEST(FilesTest, NamesOfAPath) {
  EXPECT_EQ(services::BaseName("/logbook/RIDE.DAT"), "RIDE.DAT");
  EXPECT_EQ(services::BaseName("RIDE.DAT"), "RIDE.DAT");
  EXPECT_EQ(services::BaseName("a\\b.csv"), "a\\b.csv");  // a backslash is part of a name here
  EXPECT_EQ(services::FileStem("A:RIDE.FRM"), "RIDE");
  EXPECT_EQ(services::FileStem("C:\\VLTR\\BIKE.FRM"), "BIKE");
  EXPECT_EQ(services::FileStem("/logbook/RIDE"), "RIDE");
  EXPECT_EQ(services::FileStem("/log.book/RIDE"), "RIDE");
}

}  // namespace
