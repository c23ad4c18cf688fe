/*
 * Fills a temporary folder with names in mixed case and checks how wildcard patterns are counted
 * and listed there. Both tests share the fixture's files, so adding one changes the expected
 * counts and lists. Folders are set among the files to show that they are left out.
 */
#include "services/directory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace services {
namespace {

class DirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"RIDE.DAT", "bike.dat", "Route.Dat", "NOTES.TXT", "GOALS",
                             "a-very-long-linux-name.dat"})
      testdir::WriteFile(name, "x");
    std::filesystem::create_directory("OLD.DAT");  // a directory never matches
    std::filesystem::create_directory("sub");
    testdir::WriteFile("sub/EVENTS.DAT", "x");
  }
  testdir::TempDir dir_;
};

TEST_F(DirectoryTest, CountFilesMatchesWithoutRegardToCase) {
  // "*.*" gives 6 because GOALS counts although it has no dot, while OLD.DAT and sub do not.
  const struct {
    std::string pattern;
    int count;
  } cases[] = {
      {"*.DAT", 4},   {"*.dat", 4},  {"r*.DAT", 2},        {"?IKE.*", 1},  {"*.Rpt", 0},
      {"GOALS.*", 1}, {"*.*", 6},    {"sub/*.dat", 1},     {"OLD.DAT", 0}, {"missing/*.*", 0},
      {"", 0},        {"RIDE.DAT", 1},
      {std::string(60, '*') + ".dat", 4},  // 64 characters: still a pattern
      {std::string(61, '*') + ".dat", 0},  // 65: too long
  };
  for (const auto& c : cases) EXPECT_EQ(CountFiles(c.pattern), c.count) << c.pattern;
}

TEST_F(DirectoryTest, ReadFileNamesInNameOrderPaddedTo12) {
  // Capitals sort before small letters, so "bike.dat" comes last, and the 26-character name is
  // neither cut nor padded.
  const std::vector<std::string> expected = {"RIDE.DAT    ", "Route.Dat   ",
                                             "a-very-long-linux-name.dat", "bike.dat    "};
  EXPECT_EQ(ReadFileNames("*.dat"), expected);
  EXPECT_EQ(ReadFileNames("sub/*.*"), std::vector<std::string>{"EVENTS.DAT  "});
  EXPECT_TRUE(ReadFileNames("*.RPT").empty());
}

}  // namespace
}  // namespace services
