#include "services/launch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace services {
namespace {

struct ParseCase {
  const char* line;
  bool ok;
  const char* program;
  std::vector<std::string> args;
};

TEST(LaunchTest, CommandLinesAreSplitAndChecked) {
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
    ASSERT_EQ(cmd.has_value(), c.ok);
    if (!cmd) continue;
    EXPECT_EQ(cmd->program, c.program);
    EXPECT_EQ(cmd->args, c.args);
  }
}

TEST(LaunchTest, ProgramNamesBecomeLowerCaseExecutables) {
  EXPECT_EQ(ProgramFileName("VLTRLOG.EXE"), "vltrlog");
  EXPECT_EQ(ProgramFileName("vltrgc.exe"), "vltrgc");
  EXPECT_EQ(ProgramFileName("VLTRTP"), "vltrtp");
  EXPECT_EQ(ProgramFileName(".EXE"), std::nullopt);
  EXPECT_EQ(ProgramFileName("a/b"), std::nullopt);
  EXPECT_EQ(ProgramFileName(".."), std::nullopt);
}

// Runs tlfirst with its arguments in a headless console; stdout, stderr and the status.
struct Outcome {
  int status = -1;
  std::string out, err;
};

Outcome RunFirst(const std::vector<std::string>& args, const char* keys) {
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
  const std::string exe = std::string(VLTR_LAUNCH_DIR) + "/tlfirst";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    setenv("VLTR_KEYS", keys, 1);
    setenv("VLTR_SOUND", "off", 1);
    unsetenv("VLTR_SCREEN_DUMP");
    std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(99);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  Outcome r;
  auto drain = [](int fd, std::string& into) {
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) into.append(buf, static_cast<size_t>(n));
    close(fd);
  };
  drain(outPipe[0], r.out);
  drain(errPipe[0], r.err);
  int st = 0;
  waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

const char* kScript = "Enter F1 \"q\"";
const std::string kRow3 = "row3:     left by the first program";

TEST(LaunchTest, RunProgramHandsOnPictureQueueAndRemainingKeys) {
  Outcome r = RunFirst({"run"}, kScript);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("args:\n"), std::string::npos) << r.out;  // an empty command tail
  EXPECT_NE(r.out.find("keys: character 'a' (97) character 'b' (98) F3 (0;61) Enter (13) "
                       "F1 (0;59) character 'q' (113)\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(kRow3), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("attr: 1E cursor: 7,9"), std::string::npos) << r.out;
}

TEST(LaunchTest, EndAndRunStartsTheCommandWithItsTail) {
  Outcome r = RunFirst({"end", "TLSECOND RD 7\r"}, kScript);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("args: [RD] [7]\n"), std::string::npos) << r.out;
  // The queued command line was used up by running it; the typed-ahead keys were replaced.
  EXPECT_NE(r.out.find("keys: Enter (13) F1 (0;59) character 'q' (113)\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(kRow3), std::string::npos) << r.out;
}

TEST(LaunchTest, EndAndRunRefusesWhatTheQueueCannotHold) {
  Outcome r = RunFirst({"end", "TLSECOND 123456"}, kScript);  // 15 + the return = 16 keystrokes
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_NE(r.out.find("refused: TLSECOND 123456 queue=4"), std::string::npos) << r.out;
  r = RunFirst({"end", "TLSECOND 12345"}, kScript);  // exactly 15
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("args: [12345]"), std::string::npos) << r.out;
}

TEST(LaunchTest, EndAndRunOfOnlyAReturnEndsTheProgram) {
  Outcome r = RunFirst({"quit"}, kScript);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST(LaunchTest, AMissingProgramIsReportedAfterTheTerminalIsRestored) {
  Outcome r = RunFirst({"missing"}, kScript);
  EXPECT_EQ(r.status, 127);
  EXPECT_NE(r.err.find("cannot start tlnosuch"), std::string::npos) << r.err;
  r = RunFirst({"badname"}, kScript);
  EXPECT_EQ(r.status, 127);
  EXPECT_NE(r.err.find("not a program name"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace services
