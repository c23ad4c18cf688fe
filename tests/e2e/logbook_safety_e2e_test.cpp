// Two programs on one logbook, and a session killed before it saved its indexes: the
// real executables in a pseudo-terminal and headless.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/harness/pty_session.h"
#include "tests/e2e/menu_support.h"
#include "tests/support/logbook.h"

namespace {

namespace fs = std::filesystem;
namespace keys = e2e::keys;
using e2e::PtySession;
using menu_e2e::RunCommand;


class LogbookSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    testdir::CopyInstalledData(dir_);
    // Three ride types, so that the ride-type index is kept in MTYPE.NDX.
    std::string misc;
    for (const char* type : {"Type01", "Type02", "Type03"}) {
      std::string rec(51, ' ');
      rec.replace(1, 6, type);
      misc += rec;
    }
    testdir::WriteFile(dir_ / "MISC.DAT", misc);
  }

  std::unique_ptr<PtySession> Start(const std::string& program = "vltrlog") {
    e2e::Options o;
    o.program = program;
    o.cwd = dir_.string();
    o.env = {{"VLTR_SOUND", "off"}};
    return std::make_unique<PtySession>(o);
  }
  // The Misc file opened, then Esc and the end of the script, headless.
  menu_e2e::Outcome MiscSessionHeadless(const fs::path& dir) {
    return RunCommand(std::string(VLTR_BIN_DIR) + "/vltrlog", {}, dir.string(),
                      {"VLTR_KEYS=Home Down Down Down Down Down Down Down Enter Esc",
                       "VLTR_SOUND=off"});
  }
  testdir::TempDir temp_;
  const fs::path& dir_ = temp_.path();
};

// The screens of a headless run, 25 rows each.
std::vector<std::vector<std::string>> Screens(const fs::path& dump) {
  std::vector<std::vector<std::string>> screens(1);
  std::ifstream in(dump);
  for (std::string line; std::getline(in, line);) {
    if (line == "--") screens.emplace_back();
    else screens.back().push_back(line);
  }
  screens.pop_back();
  return screens;
}

TEST_F(LogbookSafety, AWriterIsRefusedBeforeItOpensAnythingAndNamesTheFirst) {
  auto first = Start();
  ASSERT_TRUE(first->WaitForText("Miscellaneous"));
  const std::string misc = testdir::ReadFile(dir_ / "MISC.DAT");
  const std::string held = "in use by vltrlog (process " + std::to_string(first->Pid()) + ")";
  for (const char* program : {"vltrgc", "vltrtp"}) {
    auto second = Start(program);
    auto status = second->WaitExit();
    ASSERT_TRUE(status.has_value()) << program << " did not end:\n" << second->ScreenText();
    EXPECT_EQ(*status, 1) << program;
    EXPECT_NE(second->Output().find(held), std::string::npos) << program << ": " << second->Output();
    // The terminal it was given is left as it was.
    EXPECT_EQ(second->Modes().c_lflag, second->InitialModes().c_lflag) << program;
  }
  // --init adds files and records: it waits its turn too.
  const auto init = RunCommand(std::string(VLTR_BIN_DIR) + "/vltrlog", {"--init", "--sample", dir_.string()});
  EXPECT_EQ(init.status, 1);
  EXPECT_NE(init.err.find(held), std::string::npos) << init.err;
  EXPECT_FALSE(fs::exists(dir_ / "RIDE.DAT"));
  EXPECT_EQ(testdir::ReadFile(dir_ / "MISC.DAT"), misc);
  // Once the first has ended (even killed), the next one starts.
  first->Signal(SIGKILL);
  first->WaitExit();
  auto next = Start();
  EXPECT_TRUE(next->WaitForText("Miscellaneous"));
}

TEST_F(LogbookSafety, ReadersRunBesideTheMenuButNotBesideADataFileSession) {
  auto first = Start();
  ASSERT_TRUE(first->WaitForText("Miscellaneous"));
  const std::string vltrlog = "vltrlog (process " + std::to_string(first->Pid()) + ")";
  auto exportMisc = [&] { return RunCommand(std::string(VLTR_BIN_DIR) + "/vltrlog", {"--export", "MISC"}, dir_.string()); };
  // At the menu: an export (and a second vltrlog's menu) runs beside it...
  auto beside = exportMisc();
  EXPECT_EQ(beside.status, 0) << beside.err;
  EXPECT_NE(beside.out.find("Type02"), std::string::npos);
  // ... but the second one's data-file session would change the logbook the first reads.
  const fs::path dump = dir_ / "dump.txt";
  auto second = RunCommand(std::string(VLTR_BIN_DIR) + "/vltrlog", {}, dir_.string(),
                           {"VLTR_KEYS=Home Down Down Down Down Down Down Down Enter Snap",
                            "VLTR_SCREEN_DUMP=" + dump.string(), "VLTR_SOUND=off"});
  EXPECT_EQ(second.status, 3) << second.err;
  const auto screens = Screens(dump);
  ASSERT_FALSE(screens.empty());
  ASSERT_EQ(screens[0].size(), 25u);
  EXPECT_NE(screens[0][24].find(vltrlog + " reads this logbook: try again once it has ended."), std::string::npos) << screens[0][24];

  // In a data-file session the first one writes: readers wait, vlgrph too.
  first->Send(keys::kHome);
  for (int i = 1; i < 8; ++i) first->Send(keys::kDown);
  first->Send(keys::kEnter);
  ASSERT_TRUE(first->WaitForRow(25, "F1-Help"));
  auto refused = exportMisc();
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("being changed by " + vltrlog), std::string::npos) << refused.err;
  const auto chart = RunCommand(std::string(VLTR_BIN_DIR) + "/vlgrph", {}, dir_.string());
  EXPECT_EQ(chart.status, 1);
  EXPECT_NE(chart.err.find("being changed by " + vltrlog), std::string::npos) << chart.err;
  // Back at the menu, they run again.
  first->Send(keys::kEsc);
  ASSERT_TRUE(first->WaitForText("Miscellaneous"));
  EXPECT_TRUE(first->WaitUntil([&] { return exportMisc().status == 0; }));
}

TEST_F(LogbookSafety, ASessionKilledBeforeSavingItsIndexesHasThemRebuiltAtTheNextStart) {
  {
    auto s = Start();
    ASSERT_TRUE(s->WaitForText("Miscellaneous"));
    s->Send(keys::kHome);
    for (int i = 1; i < 8; ++i) s->Send(keys::kDown);
    s->Send(keys::kEnter);
    ASSERT_TRUE(s->WaitForRow(25, "F1-Help"));
    s->Send(keys::kF4);  // record 1, "Type01"
    ASSERT_TRUE(s->WaitForText("Type01"));
    s->Send("Zz");       // now "Zzpe01": its index key changes from "TY" to "ZZ"
    s->Send(keys::kF2);
    ASSERT_TRUE(s->WaitUntil([&] {
      return testdir::ReadFile(dir_ / "MISC.DAT").substr(1, 6) == "Zzpe01";
    }));
    s->Signal(SIGKILL);  // before Esc: the session never saves MTYPE.NDX
    s->WaitExit();
  }
  const std::string stale = testdir::ReadFile(dir_ / "MTYPE.NDX");
  ASSERT_FALSE(stale.empty());
  EXPECT_NE(testdir::ReadFile(dir_ / "VLTRLOG.LCK").find("CHANGING MISC"), std::string::npos);

  // The same logbook with its index rebuilt from nothing.
  const fs::path fresh = dir_ / "fresh";
  fs::create_directory(fresh);
  for (const auto& e : fs::directory_iterator(dir_))
    if (e.is_regular_file() && e.path().filename() != "MTYPE.NDX" &&
        e.path().filename() != "VLTRLOG.LCK")
      fs::copy_file(e.path(), fresh / e.path().filename());
  EXPECT_EQ(MiscSessionHeadless(fresh).status, 3);

  EXPECT_EQ(MiscSessionHeadless(dir_).status, 3);
  const std::string rebuilt = testdir::ReadFile(dir_ / "MTYPE.NDX");
  EXPECT_EQ(rebuilt, testdir::ReadFile(fresh / "MTYPE.NDX"));
  EXPECT_NE(rebuilt, stale);
  // A session that ended cleanly leaves no mark.
  EXPECT_EQ(testdir::ReadFile(dir_ / "VLTRLOG.LCK").find("CHANGING"), std::string::npos);
}

TEST_F(LogbookSafety, AFormOrScreenThatCannotBeUsedIsToldUntilAKeyIsPressed) {
  const std::string form = testdir::ReadFile(dir_ / "MISC.FRM");
  const std::string library = testdir::ReadFile(dir_ / "VLTRLOG.VLL");
  const struct {
    const char* what;
    const char* file;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"a form cut short", "MISC.FRM", form.substr(0, 40), "The form MISC.FRM cannot be used"},
      {"a form library without the screen", "VLTRLOG.VLL", std::string("\xFD\0\0\0\0\x02\0\0\0", 9),
       "VLTRLOG.VLL has no usable screen for MISC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(dir_ / "MISC.FRM", std::ios::binary | std::ios::trunc) << form;
    std::ofstream(dir_ / "VLTRLOG.VLL", std::ios::binary | std::ios::trunc) << library;
    std::ofstream(dir_ / c.file, std::ios::binary | std::ios::trunc) << c.bytes;
    const fs::path dump = dir_ / "dump.txt";
    fs::remove(dump);
    auto out = RunCommand(std::string(VLTR_BIN_DIR) + "/vltrlog", {}, dir_.string(),
                          {"VLTR_KEYS=Home Down Down Down Down Down Down Down Enter Snap Space Snap",
                           "VLTR_SCREEN_DUMP=" + dump.string(), "VLTR_SOUND=off"});
    EXPECT_EQ(out.status, 3) << out.err;
    auto screens = Screens(dump);
    ASSERT_GE(screens.size(), 2u);
    ASSERT_EQ(screens[0].size(), 25u);
    EXPECT_NE(screens[0][24].find(c.says), std::string::npos) << screens[0][24];
    // After the key the menu is back and the message gone.
    EXPECT_EQ(screens[1][24].find(c.says), std::string::npos) << screens[1][24];
    EXPECT_NE(screens[1][0].find("File"), std::string::npos);
  }
}

}  // namespace
