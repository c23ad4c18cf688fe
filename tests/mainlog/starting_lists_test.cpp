// A new logbook's lists of ride types and weathers: there from the start, kept when the
// rider has lists of their own, and no bar to the sample afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mainlog/logbook.h"
#include "mainlog/sample_logbook.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace mainlog {
namespace {

namespace fs = std::filesystem;

class StartingLists : public ::testing::Test {
 protected:
  void SetUp() override { setenv("VLTR_SHARE", VLTR_SHARE_DIR, 1); }
  // The 12-character ride types and 8-character weathers of MISC.DAT.
  static std::vector<std::string> Column(const fs::path& misc, size_t at, size_t width) {
    const std::vector<uint8_t> b = testdir::ReadBytes(misc);
    std::vector<std::string> out;
    for (size_t r = 0; r + 51 <= b.size(); r += 51) {
      std::string t(b.begin() + static_cast<long>(r + at), b.begin() + static_cast<long>(r + at + width));
      out.push_back(t.substr(0, t.find_last_not_of(' ') + 1));
    }
    return out;
  }
  testdir::TempDir temp_;
  const fs::path book_ = temp_.path() / "book";
};

TEST_F(StartingLists, ANewLogbookHasRideTypesAndWeathers) {
  ASSERT_EQ(InitLogbook(book_.string(), false), 0);
  const std::vector<std::string> types = Column(book_ / "MISC.DAT", 1, 12);
  const std::vector<std::string> weathers = Column(book_ / "MISC.DAT", 13, 8);
  int training = 0;
  for (const std::string& t : types) training += t.starts_with("!");
  EXPECT_GE(types.size(), 5u);
  EXPECT_GT(training, 0);                          // training kinds marked with "!"
  EXPECT_LT(training, static_cast<int>(types.size()));
  for (const std::string& w : weathers) EXPECT_FALSE(w.empty());
  EXPECT_TRUE(fs::exists(book_ / "MTYPE.NDX"));     // the ride type's index, as a stored record makes
  // The sample's lists are the same ones.
  testdir::TempDir other(false);
  ASSERT_EQ(InitLogbook((other.path() / "s").string(), true), 0);
  EXPECT_EQ(testdir::ReadBytes(other.path() / "s" / "MISC.DAT"), testdir::ReadBytes(book_ / "MISC.DAT"));
}

TEST_F(StartingLists, ARidersOwnListsAreKept) {
  fs::create_directories(book_);
  // Part of a record (a damaged file) is kept as well: the form tells of it when opened.
  testdir::WriteFile(book_ / "MISC.DAT", " Hilly");
  ASSERT_EQ(InitLogbook(book_.string(), false), 0);
  EXPECT_EQ(testdir::ReadFile(book_ / "MISC.DAT"), " Hilly");
  std::string own = " Hilly       Breezy  My own";
  own.resize(51, ' ');  // one record of MISC.DAT
  testdir::WriteFile(book_ / "MISC.DAT", own);
  ASSERT_EQ(InitLogbook(book_.string(), false), 0);
  EXPECT_EQ(testdir::ReadFile(book_ / "MISC.DAT"), own);
  // Nor is the sample written over records of the rider's own.
  ASSERT_EQ(InitLogbook(book_.string(), true), 0);
  EXPECT_EQ(testdir::ReadFile(book_ / "MISC.DAT"), own);
  EXPECT_FALSE(fs::exists(book_ / "RIDE.DAT") && fs::file_size(book_ / "RIDE.DAT") > 0);
}

TEST_F(StartingLists, TheSampleStillComesIntoANewLogbook) {
  ASSERT_EQ(InitLogbook(book_.string(), false), 0);
  const std::vector<uint8_t> lists = testdir::ReadBytes(book_ / "MISC.DAT");
  ASSERT_EQ(InitLogbook(book_.string(), true), 0);
  EXPECT_GT(fs::file_size(book_ / "RIDE.DAT"), 0u);
  EXPECT_EQ(testdir::ReadBytes(book_ / "MISC.DAT"), lists);  // not written twice
}

}  // namespace
}  // namespace mainlog
