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
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::PtySession;
namespace keys = e2e::keys;

using testdir::ReadFile;

// A new logbook made by vltrlog --init.
class CalculatorE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.path() / "log";
    const std::string cmd = "'" + std::string(VLTR_BIN_DIR) + "/vltrlog' --init '" +
                            dir_.string() + "' >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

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

  testdir::TempDir temp_;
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
  ASSERT_TRUE(s.WaitForRow(25, "Saved."));
  EXPECT_FALSE(RowHas(s, 7, "700 x 23c"));
  const std::string dat = ReadFile(dir_ / "vltrtp.DAT");
  ASSERT_EQ(dat.size(), 11u);
  EXPECT_EQ(static_cast<uint8_t>(dat[1]), 4);
  float rider;
  std::memcpy(&rider, dat.data() + 3, 4);
  EXPECT_EQ(rider, 160.0f);
  // The blank form leaves at once, and vltrlog begins afresh on the menu and item it left:
  // Enter there starts the tire calculator again.
  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitForText("Cyclist's Training Log"));
  ASSERT_TRUE(s.WaitForText("Gear Calculator"));
  s.Send(keys::kEnter);
  ASSERT_TRUE(s.WaitForText("Tire Pressure Calculator"));
  EXPECT_TRUE(s.Running());
}

// The title fields and the teeth of a set with one chainring and two cogs.
void TypeSet(PtySession& s, const std::string& title, const std::string& ring) {
  s.Send(title);
  s.Send(keys::kEnter);
  s.Send(keys::kEnter);
  s.Send(keys::kEnter);
  s.Send("2");
  s.Send(keys::kEnter);
  s.Send("1");
  s.Send("27");
  s.Send(keys::kEnter);
  s.Send("90");
  s.Send(keys::kEnter);
  s.Send("n");
  s.Send(ring);
  s.Send("15");
  s.Send("13");  // sorted to 13, 15 when left
}

TEST_F(CalculatorE2e, GearCalculatorStoresBrowsesDeletesAndReturns) {
  PtySession s(Vltrlog());
  Special(s, 1);
  ASSERT_TRUE(s.WaitForText("Gear Calculator"));
  ASSERT_TRUE(s.WaitForRow(25, "F9-Prn"));
  // A first set: its table is worked out as the teeth are left.
  TypeSet(s, "Road", "42");
  ASSERT_TRUE(s.WaitForRow(5, "13\u2502  87.2"));
  EXPECT_TRUE(RowHas(s, 7, "15\u2502  75.6"));
  EXPECT_TRUE(RowHas(s, 19, "Gear Inch Table"));
  // F2 stores it as set 1 and shows a blank form; a second set is set 2.
  s.Send(keys::kF2);
  ASSERT_TRUE(s.WaitUntil([&] { return !RowHas(s, 3, "Road"); }));
  TypeSet(s, "Track", "48");
  ASSERT_TRUE(s.WaitForRow(5, "13\u2502  99.7"));
  s.Send(keys::kF2);
  ASSERT_TRUE(s.WaitUntil([&] { return !RowHas(s, 3, "Track"); }));
  EXPECT_TRUE(s.WaitUntil([&] { return fs::file_size(dir_ / "vltrgc.DAT") == 2u * 78; }));
  // Browsing: from the blank form F4 gives set 1, then set 2.
  s.Send(keys::kF4);
  ASSERT_TRUE(s.WaitForRow(3, "Road"));
  ASSERT_TRUE(s.WaitForRow(5, "87.2"));
  s.Send(keys::kF4);
  ASSERT_TRUE(s.WaitForRow(3, "Track"));
  // Deleting the last set: the question, the blank form, and the next new set takes its place.
  s.Send(keys::kF7);
  ASSERT_TRUE(s.WaitForRow(25, "DELETE this Record!  Are you sure? (Y/N)"));
  s.Send("y");
  ASSERT_TRUE(s.WaitForRow(25, "F9-Prn"));
  ASSERT_TRUE(s.WaitUntil([&] { return !RowHas(s, 3, "Track"); }));
  TypeSet(s, "Hills", "34");
  ASSERT_TRUE(s.WaitForRow(5, "13\u2502  70.6"));
  s.Send(keys::kF2);
  ASSERT_TRUE(s.WaitUntil([&] { return !RowHas(s, 3, "Hills"); }));
  const std::string dat = ReadFile(dir_ / "vltrgc.DAT");
  ASSERT_EQ(dat.size(), 2u * 78);
  EXPECT_EQ(dat.substr(78 + 1, 5), "Hills");
  // F3 from the blank form after that save shows the set just saved, then set 1.
  s.Send(keys::kF3);
  ASSERT_TRUE(s.WaitForRow(3, "Hills"));
  s.Send(keys::kF3);
  ASSERT_TRUE(s.WaitForRow(3, "Road"));
  // Esc on a changed form answered Yes saves it and stays in the form.
  s.Send(keys::kCtrlHome);
  s.Send("Roads");
  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitForRow(25, "This form has changed!  Do you want to save it now?"));
  s.Send("y");
  ASSERT_TRUE(s.WaitForRow(25, "F9-Prn"));
  EXPECT_TRUE(RowHas(s, 3, "Roads"));
  EXPECT_TRUE(s.WaitUntil([&] { return ReadFile(dir_ / "vltrgc.DAT").substr(1, 5) == "Roads"; }));
  // A further Esc leaves, and vltrlog begins afresh.
  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitForText("Cyclist's Training Log"));
  EXPECT_TRUE(s.Running());
}

}  // namespace
