// The golden run: the sample logbook of a fixed day put through every installed report, the
// monthly and annual summaries, the chart data of all seventeen graphs and the CSV export of
// every record file, each output compared byte for byte with the file kept in expected/.
// VLTR_UPDATE_GOLDEN=1 writes the outputs there instead (README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testdir::Outcome;
using testdir::RunCommand;

const fs::path kBin = VLTR_BIN_DIR;
const fs::path kExpected = fs::path(VLTR_SOURCE_DIR) / "tests/golden/expected";
const std::string kToday = "VLTR_TODAY=06-15-2026";

bool Updating() {
  const char* v = std::getenv("VLTR_UPDATE_GOLDEN");
  return v && std::string(v) == "1";
}

// Where two outputs part: the line (from 1) and both versions of it.
std::string FirstDifference(const std::string& want, const std::string& got) {
  const size_t at = static_cast<size_t>(
      std::mismatch(want.begin(), want.begin() + static_cast<long>(std::min(want.size(), got.size())), got.begin())
          .first - want.begin());
  const size_t line = static_cast<size_t>(std::count(want.begin(), want.begin() + static_cast<long>(at), '\n')) + 1;
  const size_t from = want.rfind('\n', at == 0 ? 0 : at - 1);
  const size_t start = from == std::string::npos ? 0 : from + 1;
  auto lineOf = [&](const std::string& s) {
    if (start >= s.size()) return std::string("<end of file>");
    return s.substr(start, s.find('\n', start) - start);
  };
  return "line " + std::to_string(line) + " (byte " + std::to_string(at) + ")\n  expected: " + lineOf(want) +
         "\n  got:      " + lineOf(got);
}

// The output against expected/<name>, or written there when updating.
void ExpectGolden(const std::string& name, const std::string& got) {
  const fs::path file = kExpected / name;
  if (Updating()) {
    fs::create_directories(file.parent_path());
    testdir::WriteFile(file, got);
    return;
  }
  ASSERT_TRUE(fs::exists(file)) << file << " is missing: run with VLTR_UPDATE_GOLDEN=1";
  const std::string want = testdir::ReadFile(file);
  EXPECT_TRUE(want == got) << name << " differs from " << file << " at " << FirstDifference(want, got);
}

class GoldenRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const Outcome init = RunCommand((kBin / "vltrlog").string(), {"--init", "--sample", book_.string()}, "", {kToday});
    ASSERT_EQ(init.status, 0) << init.err;
  }

  // Runs a program of the build on a key script in the logbook; its outcome.
  Outcome Run(const fs::path& exe, const std::vector<std::string>& args, const std::string& keys) const {
    return RunCommand(exe.string(), args, book_.string(),
                      {"VLTR_KEYS=" + keys, "VLTR_SCREEN_DUMP=" + (temp_.path() / "dump.txt").string(), kToday,
                       "VLTR_LPT1=" + (temp_.path() / "printer.prn").string()});
  }
  std::string Output(const std::string& name) const { return testdir::ReadFile(book_ / name); }

  testdir::TempDir temp_{false};
  const fs::path book_ = temp_.path() / "book";
};

TEST_F(GoldenRun, InstalledReports) {
  const char* keys[] = {"RIDEQUIK", "RIDETYPE", "RIDESPED", "RIDEBIKE", "RIDEGRAD", "RIDEROUT",
                        "RIDEMILE", "RIDEINIT", "RIDEPOWR", "RIDETHZ",  "RIDERPOS", "RIDEDRFT",
                        "BIKE",     "ROUTE",    "EVENTS",   "RIDERS1",  "RIDERS2",  "RIDERS3",
                        "GOALS",    "MISC"};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    const std::string file = std::string(key) + ".txt";
    const Outcome o = Run(kBin / "vlrpt", {key}, "Enter \"" + file + "\" Enter");
    EXPECT_EQ(o.status, 3) << o.err;  // the script ends at the exit prompt
    ExpectGolden("reports/" + file, Output(file));
  }
  // Rides by Date with its criteria form: March 2026.
  const Outcome date = Run(kBin / "vlrpt", {"RIDEDATE"},
                           "Enter \"RIDEDATE.txt\" Enter \"03-01-2026\" Enter \"03-31-2026\" Enter F2");
  EXPECT_EQ(date.status, 3) << date.err;
  ExpectGolden("reports/RIDEDATE.txt", Output("RIDEDATE.txt"));
  // Specified Route from the menu, which names the route in RIDERTE2.RPT and runs vlrpt.
  const Outcome route =
      Run(kBin / "vltrlog", {}, "Right Up Up Enter Down Down Enter Enter \"RIDERTE2.txt\" Enter");
  EXPECT_EQ(route.status, 3) << route.err;
  ExpectGolden("reports/RIDERTE2.txt", Output("RIDERTE2.txt"));
}

TEST_F(GoldenRun, MonthlyAndAnnualSummaries) {
  // Standard summaries of March 2026 and of the year 2025; Esc at the printing question.
  Run(kBin / "recapgen", {}, "\"3\" Enter \"26\" Enter Enter Space Esc");
  Run(kBin / "recapgen", {}, "\"13\" Enter \"2025\" Enter Enter Space Esc");
  for (const char* name : {"03-2026.SUM", "13-2025.SUM"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(book_ / name));
    ExpectGolden(std::string("summaries/") + name, Output(name));
  }
}

// vllogg from a folder of its own with stand-ins for the chart program (which keeps the
// chart data it was handed) and for vltrlog.
TEST_F(GoldenRun, ChartDataOfEveryGraph) {
  const fs::path bin = temp_.path() / "bin";
  fs::create_directories(bin);
  fs::copy_file(kBin / "vllogg", bin / "vllogg");
  testdir::WriteFile(bin / "vlgrph", "#!/bin/sh\ncp VLGRPH.DAT vlgrph.seen\n");
  testdir::WriteFile(bin / "vltrlog", "#!/bin/sh\nexit 0\n");
  for (const char* s : {"vlgrph", "vltrlog"}) fs::permissions(bin / s, fs::perms::owner_all);

  const std::string months2025 = "\"1\" Enter \"12\" Enter \"2025\" Enter ";
  const std::string months2026 = "\"1\" Enter \"6\" Enter \"2026\" Enter";
  const std::string year = "\"2026\" Enter Enter";
  // Graphs 1-17: the goals of a year, months of 2025 (bar, then the pie for the categories),
  // goals against the months of 2026, the first route's newest rides, and the fitness and
  // fatigue of a year.
  const std::vector<std::string> keys = {
      year, months2025 + "Enter", year, months2025 + "Enter",
      months2025 + "Enter Enter", months2025 + "Down Enter Enter", months2025 + "Down Enter Enter",
      months2025 + "Down Enter Enter", months2025 + "Down Enter Enter", months2025 + "Down Enter Enter",
      months2025 + "Down Enter Enter", months2025 + "Down Enter Enter", months2026, months2026,
      "Enter", "Enter", year};
  for (size_t g = 1; g <= keys.size(); ++g) {
    SCOPED_TRACE("graph " + std::to_string(g));
    fs::remove(book_ / "vlgrph.seen");
    const Outcome o = Run(bin / "vllogg", {std::to_string(g)}, keys[g - 1]);
    EXPECT_EQ(o.status, 0) << o.err;
    ASSERT_TRUE(fs::exists(book_ / "vlgrph.seen")) << "no chart was drawn";
    ExpectGolden("graphs/graph" + std::string(g < 10 ? "0" : "") + std::to_string(g) + ".DAT",
                 Output("vlgrph.seen"));
  }
  // The monthly summaries the graphs compiled on the way.
  std::vector<std::string> sums;
  for (const auto& e : fs::directory_iterator(book_))
    if (e.path().extension() == ".SUM") sums.push_back(e.path().filename().string());
  std::sort(sums.begin(), sums.end());
  EXPECT_EQ(sums.size(), 15u);
  for (const std::string& s : sums) ExpectGolden("graphs/" + s, Output(s));
}

TEST_F(GoldenRun, ExportOfEveryRecordFile) {
  for (const char* name : {"RIDE", "BIKE", "ROUTE", "EVENTS", "RIDERS", "GOALS", "SYSTEM", "MISC", "~VLTRLOG",
                           "~VLTRTP"}) {
    SCOPED_TRACE(name);
    const std::string csv = std::string(name) + ".csv";
    const Outcome o = RunCommand((kBin / "vltrlog").string(), {"--export", name, "--output", csv}, book_.string(),
                                 {kToday});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    ExpectGolden("export/" + csv, Output(csv));
  }
}

}  // namespace
