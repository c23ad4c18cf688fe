/*
 * Checks the start of one program from another, first as pure parsing of command lines, then by
 * really running tlfirst, which starts a second program. The parsing tests need no process. In the
 * others RunFirst passes a key script through the environment, and the assertions read the output
 * and exit status of the whole run, so what the second program prints shows which picture,
 * arguments and keys reached it.
 */
#include "services/launch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace services {
namespace {

struct ParseCase {
  const char* line;
  bool ok;
  const char* program;
  std::vector<std::string> args;
};

TEST(LaunchTest, CommandLinesAreSplitAndChecked) {
  // The length limit counts the return: "VLRPT RIDERTE2" is 14 characters and makes 15 keystrokes,
  // one more digit makes 16 and is refused, with or without the return written.
  const ParseCase cases[] = {
      {"VLRPT RIDEDATE\r", true, "vlrpt", {"RIDEDATE"}},
      {"VLRPT RIDEDATE", true, "vlrpt", {"RIDEDATE"}},        // the carriage return is added
      {"VLLOGG 12\r", true, "vllogg", {"12"}},
      {"RECAPGEN\r", true, "recapgen", {}},
      {"VLRPT  A  B\r", true, "vlrpt", {"A", "B"}},           // runs of blanks split once
      {"VLTRLOG.EXE\r", true, "vltrlog", {}},
      {"VLRPT RIDERTE2\r", true, "vlrpt", {"RIDERTE2"}},      // 15 keystrokes with the return
      {"VLRPT RIDERTE22\r", false, "", {}},                   // 16: more than the queue holds
      {"VLRPT RIDERTE22", false, "", {}},
      {"\r", false, "", {}},                                  // no program (EndAndRun: quit)
      {"   \r", false, "", {}},
      {"../sh -c x\r", false, "", {}},                        // never outside the suite's folder
      {"/bin/sh\r", false, "", {}},
      {"VLRPT\tX\r", false, "", {}},                          // control characters
      {"VLRPT A\rB\r", false, "", {}},
      {"VL;RPT\r", false, "", {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.line);
    auto cmd = ParseCommandLine(c.line);
    ASSERT_EQ(cmd.ok(), c.ok);
    // A refused line has no program or arguments to look at.
    if (!cmd) continue;
    EXPECT_EQ(cmd->program, c.program);
    EXPECT_EQ(cmd->args, c.args);
  }
}

TEST(LaunchTest, ProgramNamesBecomeLowerCaseExecutables) {
  EXPECT_EQ(ProgramFileName("VLTRLOG.EXE"), "vltrlog");
  EXPECT_EQ(ProgramFileName("vltrgc.exe"), "vltrgc");
  EXPECT_EQ(ProgramFileName("VLTRTP"), "vltrtp");
  // Without the extension nothing is left, so there is no name.
  EXPECT_EQ(ProgramFileName(".EXE"), std::nullopt);
  EXPECT_EQ(ProgramFileName("a/b"), std::nullopt);
  EXPECT_EQ(ProgramFileName(".."), std::nullopt);
}

// Runs tlfirst with its arguments in a headless console; stdout, stderr and the status.
testdir::Outcome RunFirst(const std::vector<std::string>& args, const char* keys) {
  return testdir::RunCommand(std::string(VLTR_LAUNCH_DIR) + "/tlfirst", args, "",
                             {std::string("VLTR_KEYS=") + keys, "VLTR_SOUND=off"});
}

const char* kScript = "Enter F1 \"q\"";
const std::string kRow3 = "row3:     left by the first program";

TEST(LaunchTest, RunProgramHandsOnPictureQueueAndRemainingKeys) {
  testdir::Outcome r = RunFirst({"run"}, kScript);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("args:\n"), std::string::npos) << r.out;  // an empty command tail
  // a, b and F3 were waiting in the queue; after them come all three keys of the script, which the
  // first program left unread.
  EXPECT_NE(r.out.find("keys: character 'a' (97) character 'b' (98) F3 (0;61) Enter (13) "
                       "F1 (0;59) character 'q' (113)\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(kRow3), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("attr: 1E cursor: 7,9"), std::string::npos) << r.out;
}

TEST(LaunchTest, EndAndRunStartsTheCommandWithItsTail) {
  testdir::Outcome r = RunFirst({"end", "TLSECOND RD 7\r"}, kScript);
  EXPECT_EQ(r.status, 0) << r.err;
  // The tail is split at the blank, and the return is not part of the last argument.
  EXPECT_NE(r.out.find("args: [RD] [7]\n"), std::string::npos) << r.out;
  // The queued command line was used up by running it; the typed-ahead keys were replaced.
  EXPECT_NE(r.out.find("keys: Enter (13) F1 (0;59) character 'q' (113)\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(kRow3), std::string::npos) << r.out;
}

TEST(LaunchTest, EndAndRunRefusesWhatTheQueueCannotHold) {
  testdir::Outcome r = RunFirst({"end", "TLSECOND 123456"}, kScript);  // 15 + the return = 16 keystrokes
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_NE(r.out.find("refused: TLSECOND 123456 queue=4"), std::string::npos) << r.out;
  r = RunFirst({"end", "TLSECOND 12345"}, kScript);  // exactly 15
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("args: [12345]"), std::string::npos) << r.out;
}

TEST(LaunchTest, EndAndRunOfOnlyAReturnEndsTheProgram) {
  // A line with no program is not an error here, although ParseCommandLine refuses it: status 0,
  // and nothing printed.
  testdir::Outcome r = RunFirst({"quit"}, kScript);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST(LaunchTest, AMissingProgramIsReportedAfterTheTerminalIsRestored) {
  testdir::Outcome r = RunFirst({"missing"}, kScript);
  // 127 is the status shells use for a command that cannot be found; a bad name ends the same way
  // as a missing program, and only the text on stderr tells them apart.
  EXPECT_EQ(r.status, 127);
  EXPECT_NE(r.err.find("cannot start tlnosuch"), std::string::npos) << r.err;
  r = RunFirst({"badname"}, kScript);
  EXPECT_EQ(r.status, 127);
  EXPECT_NE(r.err.find("not a program name"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace services
