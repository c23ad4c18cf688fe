// The two calculators as a user meets them: started from the Special menu of vltrlog in a
// pseudo-terminal, used, left, and the main menu back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/harness/pty_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::PtySession;
namespace keys = e2e::keys;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A new logbook made by vltrlog --init.
class CalculatorE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vltr_calc_e2e_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    const std::string cmd = "'" + std::string(VLTR_BIN_DIR) + "/vltrlog' --init '" +
                            dir_.string() + "' >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  void TearDown() override { fs::remove_all(dir_); }

  e2e::Options Vltrlog() const {
    e2e::Options o;
    o.program = "vltrlog";
    o.cwd = dir_.string();
    o.env = {{"VLTR_SOUND", "off"}};
    o.unsetEnv = {"VLTR_LPT1"};
    return o;
  }
  // From the banner: the Special menu, its item (1 Gear Calculator, 2 Tire Pressure).
  static void Special(PtySession& s, int item) {
    ASSERT_TRUE(s.WaitForText("Special"));
    for (int i = 0; i < 4; ++i) s.Send(keys::kRight);
    ASSERT_TRUE(s.WaitForText("Tire Pressure"));
    for (int i = 1; i < item; ++i) s.Send(keys::kDown);
    s.Send(keys::kEnter);
  }
  static bool RowHas(const PtySession& s, int row, const std::string& text) {
    return s.Row(row).find(text) != std::string::npos;
  }

  fs::path dir_;
};

TEST_F(CalculatorE2e, TirePressureFromTheSpecialMenuAndBack) {
  PtySession s(Vltrlog());
  Special(s, 2);
  ASSERT_TRUE(s.WaitForText("Tire Pressure Calculator"));
  ASSERT_TRUE(s.WaitForRow(13, "??? PSI"));
  // The size from the box: Enter opens it on the first entry.
  s.Send(keys::kEnter);
  ASSERT_TRUE(s.WaitForText("27 x 1 1/4"));
  for (int i = 0; i < 3; ++i) s.Send(keys::kDown);
  s.Send(keys::kEnter);
  ASSERT_TRUE(s.WaitForRow(7, "700 x 23c"));
  s.Send("160");
  s.Send(keys::kEnter);
  s.Send("22");
  s.Send(keys::kEnter);
  ASSERT_TRUE(s.WaitForRow(13, " 94 PSI"));
  EXPECT_TRUE(RowHas(s, 3, "The ideal tire pressure has been"));
  // Esc on the changed form asks; Yes appends the record and a blank form follows.
  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitForRow(25, "This form has changed!  Do you want to save it now?"));
  s.Send(keys::kEnter);
  ASSERT_TRUE(s.WaitForRow(13, "??? PSI"));
  ASSERT_TRUE(s.WaitForRow(25, "F1-Help"));
  EXPECT_FALSE(RowHas(s, 7, "700 x 23c"));
  const std::string dat = ReadFile(dir_ / "vltrtp.DAT");
  ASSERT_EQ(dat.size(), 11u);
  EXPECT_EQ(static_cast<uint8_t>(dat[1]), 4);
  float rider;
  std::memcpy(&rider, dat.data() + 3, 4);
  EXPECT_EQ(rider, 160.0f);
  // The blank form leaves at once, and vltrlog begins afresh.
  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitForText("Cyclist's Training Log"));
  EXPECT_TRUE(s.WaitForText("File"));
  EXPECT_TRUE(s.Running());
}

}  // namespace
