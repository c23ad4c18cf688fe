// vltrlog --export as a rider runs it on the sample logbook: what it says on stderr and its
// status when it leaves something out, and outputs that must not be written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testdir::Outcome;

const std::string kVltrlog = std::string(VLTR_BIN_DIR) + "/vltrlog";

class VltrlogExport : public ::testing::Test {
 protected:
  void SetUp() override {
    const Outcome init = testdir::RunCommand(kVltrlog, {"--init", "--sample", book_.string()}, "", {"VLTR_TODAY=06-15-2026"});
    ASSERT_EQ(init.status, 0) << init.err;
    rides_ = testdir::ReadFile(book_ / "RIDE.DAT");
    ASSERT_EQ(rides_.size() % 280, 0u);
  }
  Outcome Export(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {"--export"};
    all.insert(all.end(), args.begin(), args.end());
    return testdir::RunCommand(kVltrlog, all, book_.string());
  }
  size_t Lines(const std::string& csv) const {
    size_t n = 0;
    for (size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2)) ++n;
    return n;
  }
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(book_))
      if (e.path().extension() != ".LCK") files[e.path().filename().string()] = testdir::ReadFile(e.path());
    return files;
  }
  testdir::TempDir temp_{false};
  const fs::path book_ = temp_.path() / "book";
  std::string rides_;
};

TEST_F(VltrlogExport, ARideFileEndingInStrayBytesIsExportedAndSaysSo) {
  testdir::WriteFile(book_ / "RIDE.DAT", rides_ + "xyz");
  const Outcome o = Export({"RIDE"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "vltrlog: RIDE.DAT ends in 3 bytes of an unfinished record: they hold no whole record and are not in the CSV\n");
  EXPECT_EQ(Lines(o.out), rides_.size() / 280 + 1);
}

// A ride file of 32,768 records: the first 32,767 (all a file can number) are exported,
// the one past them is named on stderr and the status says the CSV is not the whole file.
TEST_F(VltrlogExport, RidesPastTheLastRecordNumberAreNamedAndFailTheExport) {
  std::string all;
  all.reserve(280u * 32768);
  while (all.size() < 280u * 32768) all += rides_.substr(0, 280);
  testdir::WriteFile(book_ / "RIDE.DAT", all);
  const Outcome o = Export({"RIDE", "--output", "rides.csv"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "vltrlog: RIDE.DAT holds 32,768 records, more than the 32,767 a record file can number: the last one is not in the CSV\n");
  EXPECT_EQ(Lines(testdir::ReadFile(book_ / "rides.csv")), 32768u);
}

// The logbook's own files, under any name or through a link, are never written over.
TEST_F(VltrlogExport, TheLogbooksOwnFilesAreNeverOutputs) {
  fs::create_symlink(book_ / "RIDE.DAT", book_ / "rides.csv.part");
  fs::create_symlink("RIDE.DAT", book_ / "linked.csv");
  for (const char* name : {"RIDE.DAT", "ride.dat", "RDATE.NDX", "RIDE.FRM", "riders.dat", "linked.csv", "VLTRLOG.VLL"}) {
    SCOPED_TRACE(name);
    const auto before = Files();
    const Outcome o = Export({"RIDE", "--output", name});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find(std::string("vltrlog: ") + name), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("choose another name for the output"), std::string::npos) << o.err;
    EXPECT_EQ(Files(), before);
  }
  // Beside a link named as the temporary file would be: the ride file stays as it is.
  const Outcome o = Export({"RIDE", "--output", "rides.csv"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(testdir::ReadFile(book_ / "RIDE.DAT"), rides_);
  EXPECT_TRUE(fs::is_symlink(book_ / "rides.csv.part"));
}

TEST_F(VltrlogExport, AnOutputIsWrittenThroughALinkAndAFullDiskFails) {
  testdir::WriteFile(book_ / "shared.csv", "old\n");
  fs::create_symlink(book_ / "shared.csv", book_ / "mine.csv");
  const Outcome through = Export({"RIDE", "--output", "mine.csv"});
  EXPECT_EQ(through.status, 0) << through.err;
  EXPECT_TRUE(fs::is_symlink(book_ / "mine.csv"));
  EXPECT_EQ(testdir::ReadFile(book_ / "shared.csv").substr(0, 6), "RDATE,");
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_symlink("/dev/full", book_ / "full.csv");
  const Outcome full = Export({"RIDE", "--output", "full.csv"});
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("full.csv"), std::string::npos) << full.err;
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
  const std::string cmd = "cd '" + book_.string() + "' && '" + kVltrlog + "' --export RIDE >/dev/full 2>err.txt";
  const int st = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 1);
  EXPECT_NE(testdir::ReadFile(book_ / "err.txt").find("could not be written to standard output"), std::string::npos);
}

TEST_F(VltrlogExport, OutsideALogbookNothingIsExported) {
  const Outcome o = testdir::RunCommand(kVltrlog, {"--export", "RIDE"}, temp_.path().string());
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("this directory is not a logbook"), std::string::npos) << o.err;
  EXPECT_EQ(o.out, "");
}

}  // namespace
