// Reading a command line by a program's rules.
#include "services/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using services::CommandLineOutcome;
using services::CommandLineRules;

const CommandLineRules kRules = {
    .program = "prog",
    .usage = "Usage: prog [--flag] [--out FILE] [ARG] [/B]\n       prog --help\nMore text.\n",
    .options = {{"--flag"}, {"--out", true}},
    .minOperands = 0,
    .maxOperands = 1,
};

CommandLineOutcome Read(std::vector<std::string> args, const CommandLineRules& rules = kRules) {
  std::vector<char*> argv = {const_cast<char*>("prog")};
  for (std::string& a : args) argv.push_back(a.data());
  return services::ReadCommandLine(static_cast<int>(argv.size()), argv.data(), rules);
}

TEST(CommandLineRead, ReadsOptionsOperandsAndTheMonochromeOption) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> operands;
    std::string out;  // the value of --out
    bool flag, monochrome;
  } cases[] = {
      {{}, {}, "", false, false},
      {{"RIDEQUIK"}, {"RIDEQUIK"}, "", false, false},
      {{"/B", "RIDEQUIK"}, {"RIDEQUIK"}, "", false, true},
      {{"--out", "a.txt", "x"}, {"x"}, "a.txt", false, false},
      {{"x", "--out=b.txt", "--flag"}, {"x"}, "b.txt", true, false},
      {{"--out", "a", "--out", "b"}, {}, "b", false, false},
      {{"--out="}, {}, "", false, false},
      {{"--out", "--flag"}, {}, "--flag", false, false},  // a value is taken as it is
      {{"--", "--flag"}, {"--flag"}, "", false, false},
      {{"-"}, {"-"}, "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLineOutcome r = Read(c.args);
    ASSERT_TRUE(r.run);
    EXPECT_EQ(r.run->operands, c.operands);
    EXPECT_EQ(r.run->Value("--out"), c.out);
    EXPECT_EQ(r.run->Has("--flag"), c.flag);
    EXPECT_EQ(r.run->monochrome, c.monochrome);
  }
}

TEST(CommandLineRead, UsageErrorsEndWithStatusTwo) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--bogus"}, {"-x"}, {"--fla"}, {"a", "b"}, {"--out"}, {"--flag=1"}, {"--", "a", "b"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const CommandLineOutcome r = Read(args);
    EXPECT_FALSE(r.run);
    EXPECT_EQ(r.exitStatus, 2);
  }
  CommandLineRules one = kRules;
  one.minOperands = 1;
  EXPECT_EQ(Read({"/B"}, one).exitStatus, 2);
  CommandLineRules plain = kRules;
  plain.monochromeOption = false;
  EXPECT_EQ(Read({"/B"}, plain).run->operands, std::vector<std::string>{"/B"});
}

TEST(CommandLineRead, TheTailIsWhatTheLauncherHandsOver) {
  EXPECT_EQ(Read({"7"}).run->Tail(), "7");
  EXPECT_EQ(Read({"/B", "7"}).run->Tail(), "7 /B");
  EXPECT_EQ(Read({"/B"}).run->Tail(), "/B");
  EXPECT_EQ(Read({}).run->Tail(), "");
}

TEST(CommandLineRead, TheSynopsisIsTheUsageLineAndItsIndentedFollowers) {
  EXPECT_EQ(services::Synopsis(kRules.usage), "Usage: prog [--flag] [--out FILE] [ARG] [/B]\n       prog --help\n");
  EXPECT_EQ(services::Synopsis("Usage: one"), "Usage: one");
  EXPECT_EQ(services::Synopsis(""), "");
}

}  // namespace
