// The command line of every program: what is refused with a usage line and status 2, "--",
// --help and --version to a device that is full, and a start outside a logbook.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/logbook.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testdir::Outcome;
using testdir::RunCommand;
using Args = std::vector<std::string>;

struct Program {
  const char* name;
  Args tail;   // a tail the hub hands over, which starts it
  Args stray;  // one argument too many
};

const Program kPrograms[] = {
    {"vltrlog", {}, {"extra"}},
    {"vlrpt", {"RIDEQUIK"}, {"RIDEQUIK", "RIDEDATE"}},
    {"recapgen", {}, {"extra"}},
    {"vllogg", {"7"}, {"7", "8"}},
    {"vlgrph", {}, {"extra"}},
    {"vltrgc", {}, {"extra"}},
    {"vltrtp", {}, {"extra"}},
};

std::string Exe(const char* name) { return std::string(VLTR_BIN_DIR) + "/" + name; }

Args With(Args a, const Args& more) {
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

// The shape of every usage error: nothing on stdout, the program's name first, the usage
// line, status 2.
void ExpectUsageError(const Outcome& r, const char* name, const std::string& says) {
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind(std::string(name) + ": " + says, 0), 0u) << r.err;
  EXPECT_NE(r.err.find(std::string("Usage: ") + name), std::string::npos) << r.err;
}

class ProgramCommandLine : public ::testing::Test {
 protected:
  ProgramCommandLine() { testdir::CopyInstalledData(book_.path()); }
  Outcome Run(const char* name, const Args& args) {
    return RunCommand(Exe(name), args, book_.path().string(), {"VLTR_KEYS=Esc"});
  }
  testdir::TempDir book_{false};
};

TEST_F(ProgramCommandLine, UnknownOptionsAndStrayArgumentsAreRefused) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    ExpectUsageError(Run(p.name, With(p.tail, {"--bogus"})), p.name, "unknown option --bogus");
    ExpectUsageError(Run(p.name, With(p.tail, {"-x"})), p.name, "unknown option -x");
    ExpectUsageError(Run(p.name, p.stray), p.name, "unexpected argument");
    // Lower case is not the monochrome option.
    ExpectUsageError(Run(p.name, With(p.tail, {"/b"})), p.name, "unexpected argument /b");
  }
  // The graph number is one the Graphs menu can hand over.
  for (const Args& tail : {Args{}, Args{"/B"}, Args{"0"}, Args{"18"}, Args{"99"}, Args{"7x"}}) {
    SCOPED_TRACE(::testing::PrintToString(tail));
    const Outcome r = Run("vllogg", tail);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("Usage: vllogg NUMBER [/B]"), std::string::npos) << r.err;
  }
}

// After "--" an option's name is an argument like any other.
TEST_F(ProgramCommandLine, DoubleDashEndsTheOptions) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const Outcome r = Run(p.name, {"--", "--version"});
    EXPECT_EQ(r.out.find(" 0."), std::string::npos) << r.out;
    if (std::string(p.name) == "vlrpt") {
      // The report of that name, which is not there: said, then the exit prompt takes Esc.
      EXPECT_EQ(r.status, 0) << r.err;
    } else {
      EXPECT_EQ(r.status, 2) << r.err;
    }
  }
}

TEST_F(ProgramCommandLine, HelpAndVersionToAFullDeviceFail) {
  for (const Program& p : kPrograms) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(p.name) + " " + option);
      const Outcome r = RunCommand("/bin/sh", {"-c", "exec \"$0\" \"$1\" >/dev/full", Exe(p.name), option});
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_NE(r.err.find(std::string(p.name) + ": standard output could not be written"), std::string::npos)
          << r.err;
    }
  }
}

// Outside a logbook each program says so and how to make one, touches nothing and ends.
TEST(ProgramCommandLineOutside, EveryProgramAsksForALogbookFirst) {
  testdir::TempDir empty(false);
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const Outcome r = RunCommand(Exe(p.name), p.tail, empty.path().string(), {"VLTR_KEYS=Esc"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err.rfind(std::string(p.name) + ": this directory is not a logbook", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("vltrlog --init DIR"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(fs::is_empty(empty.path()));
  }
}

// vltrlog's tasks, each with what goes with it.
TEST_F(ProgramCommandLine, VltrlogTasksTakeTheirOwnOptions) {
  const struct {
    Args args;
    const char* says;
  } cases[] = {
      {{"--init"}, "--init needs an argument"},
      {{"--init", "a", "b"}, "unexpected argument b"},
      {{"--sample", "a"}, "--sample goes with another option"},
      {{"--init", "a", "--export", "RIDE"}, "--init and --export do not go together"},
      {{"--export", "RIDE", "--quiet"}, "--quiet does not go with --export"},
      {{"--export"}, "option --export needs a value"},
      {{"--keys=1"}, "option --keys takes no value"},
      {{"--import", "/B", "x.fit"}, "/B is for the menu alone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ExpectUsageError(Run("vltrlog", c.args), "vltrlog", c.says);
  }
  // The two spellings of an option's value, and options after the arguments.
  const Outcome init = Run("vltrlog", {"--init", "new", "--sample"});
  EXPECT_EQ(init.status, 0) << init.err;
  const fs::path sample = book_.path() / "new";
  const Outcome exported = RunCommand(Exe("vltrlog"), {"--export=RIDE", "--output=r.csv"}, sample.string());
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_GT(fs::file_size(sample / "r.csv"), 0u);
}

}  // namespace
