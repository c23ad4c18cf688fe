#include "services/files.h"

#include <gtest/gtest.h>

#include <string>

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
