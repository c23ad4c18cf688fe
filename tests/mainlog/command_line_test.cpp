// vltrlog's paths without a screen say on stderr what the forms engine found: a record file
// that ends in part of a record, a damaged form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/logbook.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Each test works on its own copy of the installed data, so it can damage forms and records
// without touching the installation or another test.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { testdir::CopyInstalledData(temp_.path()); }
  testdir::Outcome Vltrlog(const std::vector<std::string>& args) {
    return testdir::RunCommand(std::string(VLTR_BIN_DIR) + "/vltrlog", args, temp_.path().string());
  }
  void Append(const std::string& name, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the program is started.
    std::ofstream(temp_.path() / name, std::ios::binary | std::ios::app) << bytes;
  }
  testdir::TempDir temp_;
};

TEST_F(CommandLine, ExportSaysOnStderrThatTheFileEndsInPartOfARecord) {
  // The blanks fill up whole records and "abc" is the rest of 3 bytes that the message counts.
  Append("RIDE.DAT", std::string(280, ' ') + "abc");
  const testdir::Outcome r = Vltrlog({"--export", "RIDE"});
  // The unfinished record is only a warning: the status stays 0 and the column names still reach
  // stdout.
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("RIDE.DAT ends in 3 bytes of an unfinished record"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("RDATE"), std::string::npos);
}

// A ride file left ending in part of a record (a write cut short by a kill): the import moves
// those bytes to a file beside it, says which, and adds its rides after the whole records.
TEST_F(CommandLine, ImportSetsAsideAnUnfinishedRecordAndAddsItsRides) {
  Append("RIDE.DAT", std::string(280, ' ') + std::string(104, 'u'));
  const testdir::Outcome r =
      Vltrlog({"--import", std::string(VLTR_SOURCE_DIR) + "/tests/import/data/garmin-fenix-5-bike.fit"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("RIDE.DAT ended in 104 bytes of an unfinished record: moved to RIDE.UNF."), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("Rides added                    1"), std::string::npos) << r.out;
  EXPECT_EQ(testdir::ReadFile(temp_.path() / "RIDE.UNF"), std::string(104, 'u'));
  EXPECT_EQ(fs::file_size(temp_.path() / "RIDE.DAT"), 2u * 280);
}

TEST_F(CommandLine, ADamagedRideFormIsNamedOnStderr) {
  std::ofstream(temp_.path() / "RIDE.FRM", std::ios::binary | std::ios::trunc) << "damaged";
  // Opening the stream is enough to leave an empty record file, so the form is what both commands
  // stumble over.
  std::ofstream(temp_.path() / "RIDE.DAT");
  std::ofstream(temp_.path() / "ride.gpx") << "<gpx></gpx>";
  for (const auto& args : {std::vector<std::string>{"--export", "RIDE"},
                           std::vector<std::string>{"--import", "ride.gpx"}}) {
    SCOPED_TRACE(args[0]);
    const testdir::Outcome r = Vltrlog(args);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("RIDE.FRM"), std::string::npos) << r.err;
  }
}

// A key script the headless run cannot use is told on stderr as any other start-up failure.
TEST_F(CommandLine, ABadKeyScriptIsToldOnStderr) {
  const struct {
    std::string keys, told;
  } cases[] = {
      {"Enter NoSuchKey", "vltrlog: VLTR_KEYS: unknown key in key script: NoSuchKey\n"},
      {"@" + (temp_.path() / "none.keys").string(),
       "vltrlog: VLTR_KEYS: cannot read the key script " + (temp_.path() / "none.keys").string() + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::string env = "VLTR_KEYS=" + c.keys;
    const testdir::Outcome r =
        testdir::RunCommand(std::string(VLTR_BIN_DIR) + "/vltrlog", {}, temp_.path().string(), {env});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.told);
  }
}

}  // namespace
