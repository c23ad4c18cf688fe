// Cogs 11 to 13 beside the gear sets: written where a set has them, blank records before,
// zeros only over a record already there, and read back as zeros where there is none.
#include "gearcalc/wide_cogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "services/errortrap.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace gearcalc {
namespace {

namespace fs = std::filesystem;

class WideCogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services::InstallErrorTrap({services::TrapPolicy::kContinueNotDone});
    back_ = fs::current_path();
    fs::current_path(temp_.path());
  }
  void TearDown() override { fs::current_path(back_); }
  static std::string Bytes() { return testdir::ReadFile(std::string(kWideCogsFile)); }
  static WideCogs Read(int r) {
    auto read = ReadWideCogs(r);
    EXPECT_TRUE(read) << read.message();
    return read ? *read : WideCogs{};
  }
  testdir::TempDir temp_;
  fs::path back_;
};

TEST_F(WideCogsTest, OnlyASetOfMoreThanTenCogsMakesTheFile) {
  ASSERT_TRUE(WriteWideCogs(2, {}));
  EXPECT_FALSE(fs::exists(kWideCogsFile));
  EXPECT_EQ(Read(2), WideCogs{});

  ASSERT_TRUE(WriteWideCogs(3, {42, 51, 0}));
  // A status byte and three 16-bit teeth counts a record, the two before it blank.
  EXPECT_EQ(Bytes(), std::string(" \0\0\0\0\0\0"
                                 " \0\0\0\0\0\0"
                                 " \x2A\0\x33\0\0\0", 21));
  EXPECT_EQ(Read(3), (WideCogs{42, 51, 0}));
  EXPECT_EQ(Read(1), WideCogs{});
  EXPECT_EQ(Read(4), WideCogs{});  // past the end: none

  // Zeros go over a record that is there, and past the end they add nothing.
  ASSERT_TRUE(WriteWideCogs(3, {}));
  EXPECT_EQ(Read(3), WideCogs{});
  ASSERT_TRUE(WriteWideCogs(9, {}));
  EXPECT_EQ(Bytes().size(), 21u);
}

}  // namespace
}  // namespace gearcalc
