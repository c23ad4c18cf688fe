// Links planted under the names the programs write for themselves and for their outputs: the
// lock, the temporaries of the indexes, the indexes, summaries, chart data, printer files and
// a report added to a file. Whatever the name leads to - a record file of this logbook that the
// run has no business with, or the ride file of another logbook beside it - is never written,
// and a refusal names the file.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBin = VLTR_BIN_DIR;
const std::string kRecording = std::string(VLTR_SOURCE_DIR) + "/tests/import/data/garmin-edge-820-bike.fit";

enum class Link { kSymbolic, kHard, kBind };

// What is run over the planted name: a program of the suite with its arguments and keys.
struct Action {
  std::string program;
  std::vector<std::string> args;
  std::string keys;  // empty: no key script
  std::vector<std::string> env;
  void (*prepare)(const fs::path& book) = nullptr;  // the logbook made ready for the run
};

// RIDE.DAT as a kill in the middle of a record's write leaves it: part of a record at its end.
void TearTheLastRide(const fs::path& book) {
  std::ofstream(book / "RIDE.DAT", std::ios::binary | std::ios::app) << std::string(104, 'u');
}

const Action kImport{"vltrlog", {"--import", kRecording}, "", {}};
// The last ride's date changed and stored: its indexes are saved at the end.
const Action kStoreRide{"vltrlog", {}, "Home Enter F3 \"01152025\" F2 Esc", {}};
const Action kAddedReport{"vlrpt", {"RIDEQUIK"}, "Enter \"out.txt\" Enter Enter", {}};
const Action kPrintedReport{"vlrpt", {"RIDEQUIK"}, "Enter \"LPT1\" Enter", {}};
const Action kPrinterSetting{"vlrpt", {"RIDEQUIK"}, "Enter \"LPT1\" Enter", {"VLTR_LPT1=printout.prn"}};
const Action kSummary{"recapgen", {}, "\"3\" Enter \"26\" Enter Enter Space Esc", {}};
const Action kChartData{"vllogg", {"15"}, "Enter", {}};
const Action kImportAfterATornWrite{"vltrlog", {"--import", kRecording}, "", {}, TearTheLastRide};

class PlantedLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const fs::path& book : {book_, other_}) {
      const auto init = testdir::RunCommand((kBin / "vltrlog").string(), {"--init", "--sample", book.string()}, "",
                                            {"VLTR_TODAY=06-15-2026"});
      ASSERT_EQ(init.status, 0) << init.err;
    }
  }
  void TearDown() override {
    for (const fs::path& m : mounted_) ::umount(m.c_str());
  }

  // Plants name in the logbook, leading to target; false when this system cannot (a bind
  // mount needs the right to mount).
  bool Plant(const std::string& name, Link link, const fs::path& target) {
    const fs::path at = book_ / name;
    fs::remove(at);
    switch (link) {
      case Link::kSymbolic:
        fs::create_symlink(target, at);
        return true;
      case Link::kHard:
        fs::create_hard_link(target, at);
        return true;
      case Link::kBind:
        testdir::WriteFile(at, "");
        if (::mount(target.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
        mounted_.push_back(at);
        return true;
    }
    return false;
  }

  testdir::Outcome Run(const Action& a) {
    std::vector<std::string> env = {"VLTR_TODAY=06-15-2026", "VLTR_SOUND=off",
                                    "VLTR_SCREEN_DUMP=" + (temp_.path() / "dump.txt").string()};
    if (!a.keys.empty()) env.push_back("VLTR_KEYS=" + a.keys);
    env.insert(env.end(), a.env.begin(), a.env.end());
    fs::remove(temp_.path() / "dump.txt");
    return testdir::RunCommand((kBin / a.program).string(), a.args, book_.string(), env);
  }
  std::string Said(const testdir::Outcome& o) const {
    return o.out + o.err + testdir::ReadFile(temp_.path() / "dump.txt");
  }

  testdir::TempDir temp_{false};
  const fs::path book_ = temp_.path() / "book";
  const fs::path other_ = temp_.path() / "other";
  std::vector<fs::path> mounted_;
};

TEST_F(PlantedLinks, NoWriteReachesTheFileANameLeadsTo) {
  const struct Case {
    const char* name;
    Link link;
    bool otherLogbook;  // the link leads to the other logbook's RIDE.DAT, else to this one's ROUTE.DAT
    const Action& action;
    const char* refusal;  // said when the name is refused, else nullptr
    const char* written;  // not refused: the file the run must have written, as a file of its own
  } cases[] = {
      {"VLTRLOG.LCK", Link::kSymbolic, false, kImport, "VLTRLOG.LCK is a symbolic link", nullptr},
      {"VLTRLOG.LCK", Link::kHard, false, kImport, "VLTRLOG.LCK is a second name", nullptr},
      {"VLTRLOG.LCK", Link::kSymbolic, true, kStoreRide, "VLTRLOG.LCK is a symbolic link", nullptr},
      {"VLTRLOG.LCK", Link::kHard, true, kImport, "VLTRLOG.LCK is a second name", nullptr},
      {"VLTRLOG.LCK", Link::kBind, true, kImport, "VLTRLOG.LCK has another file mounted over it", nullptr},
      {"RDATE.NDX.tmp", Link::kSymbolic, false, kImport, nullptr, "RIDE.DAT"},
      {"RDATE.NDX.tmp", Link::kHard, false, kStoreRide, nullptr, "RIDE.DAT"},
      {"RDATE.NDX", Link::kSymbolic, false, kImport, nullptr, "RDATE.NDX"},
      {"RBIKE.NDX", Link::kHard, true, kImport, nullptr, "RBIKE.NDX"},
      {"03-2026.SUM", Link::kHard, true, kSummary, nullptr, "03-2026.SUM"},
      {"03-2026.SUM", Link::kSymbolic, true, kSummary, "03-2026.SUM leads to RIDE.DAT", nullptr},
      {"VLGRPH.DAT", Link::kHard, true, kChartData, nullptr, "VLGRPH.DAT"},
      {"RIDE.UNF", Link::kSymbolic, true, kImportAfterATornWrite, nullptr, "RIDE.UN1"},
      {"RIDE.UNF", Link::kHard, false, kImportAfterATornWrite, nullptr, "RIDE.UN1"},
      {"out.txt", Link::kHard, true, kAddedReport, "out.txt is a second name", nullptr},
      {"out.txt", Link::kSymbolic, true, kAddedReport, "out.txt", nullptr},
      {"out.txt", Link::kBind, true, kAddedReport, "out.txt has another file mounted over it", nullptr},
      {"LPT1.PRN", Link::kHard, true, kPrintedReport, "LPT1.PRN is a second name", nullptr},
      {"printout.prn", Link::kHard, true, kPrinterSetting, "printout.prn is a second name", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " as a " +
                 (c.link == Link::kSymbolic ? "symbolic link" : c.link == Link::kHard ? "hard link" : "bind mount") +
                 " to " + (c.otherLogbook ? "the other logbook's RIDE.DAT" : "this logbook's ROUTE.DAT"));
    const fs::path victim = c.otherLogbook ? other_ / "RIDE.DAT" : book_ / "ROUTE.DAT";
    const std::string before = testdir::ReadFile(victim);
    if (!Plant(c.name, c.link, victim)) continue;
    if (c.action.prepare) c.action.prepare(book_);
    const std::string writtenBefore = c.written ? testdir::ReadFile(book_ / c.written) : "";
    const testdir::Outcome o = Run(c.action);
    const std::string after = testdir::ReadFile(victim);
    EXPECT_TRUE(after == before) << victim << " went from " << before.size() << " to " << after.size()
                                 << " bytes\n" << Said(o);
    if (c.refusal) {
      EXPECT_NE(Said(o).find(c.refusal), std::string::npos) << Said(o);
    } else {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(book_ / c.written))) << c.written;
      EXPECT_NE(fs::hard_link_count(book_ / c.written), 2u) << c.written;
      EXPECT_FALSE(testdir::ReadFile(book_ / c.written) == writtenBefore) << c.written << " was not written\n" << Said(o);
    }
    for (const fs::path& m : mounted_) ::umount(m.c_str());
    mounted_.clear();
    fs::remove(book_ / c.name);
    if (c.action.prepare && c.written) fs::remove(book_ / c.written);  // where the torn bytes went
  }
}

}  // namespace
