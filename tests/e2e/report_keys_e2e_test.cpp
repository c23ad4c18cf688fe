// A report over a full ride file in a real terminal: the keyboard is looked at every few
// milliseconds of work, not once a record, and a key typed ahead is kept for after it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/e2e/harness/pty_session.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::PtySession;
namespace keys = e2e::keys;

constexpr int kRideLength = 280;
constexpr int kRides = 32765;  // the file limit
const char* kStrace = "/usr/bin/strace";

// The sample logbook with its rides repeated up to the file limit (their indexes left to
// be made again).
fs::path FullLogbook(const fs::path& dir) {
  const std::string init =
      std::string(VLTR_BIN_DIR) + "/vltrlog --init --sample '" + dir.string() + "' >/dev/null";
  EXPECT_EQ(std::system(init.c_str()), 0);
  const std::string sample = testdir::ReadFile(dir / "RIDE.DAT");
  const size_t n = sample.size() / kRideLength;
  std::string rides;
  rides.reserve(static_cast<size_t>(kRides) * kRideLength);
  for (size_t r = 0; r < kRides; ++r) rides += sample.substr((r % n) * kRideLength, kRideLength);
  testdir::WriteFile(dir / "RIDE.DAT", rides);
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".NDX") fs::remove(e.path());
  return dir;
}

// The calls of a system call strace counted, from its summary table.
int CallsOf(const std::string& summary, const std::string& call) {
  std::istringstream in(summary);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, std::regex("^\\s*[0-9.]+\\s+[0-9.]+\\s+\\d+\\s+(\\d+)\\s+(\\d+\\s+)?" + call + "$")))
      return std::stoi(m[1]);
  }
  return 0;
}

TEST(ReportKeys, AFullRideFileAsksTheTerminalAFewHundredTimesAndKeepsATypedAheadKey) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  testdir::TempDir tmp(false);
  const fs::path book = FullLogbook(tmp.path() / "log");
  const fs::path counts = tmp.path() / "polls.txt";
  e2e::Options o;
  o.program = kStrace;
  o.args = {"-f", "-c", "-e", "trace=poll,ppoll,select,pselect6", "-o", counts.string(),
            std::string(VLTR_BIN_DIR) + "/vlrpt", "RIDEQUIK"};
  o.cwd = book.string();
  o.env = {{"VLTR_SOUND", "off"}};
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText("Send the report to:"));
  s.Send(keys::kEnter);  // File:
  // The file name, and a key typed before the report has even started: it must answer the
  // question after the report, not vanish in the report's key checks.
  s.Send("REPORT.TXT\rx");
  // "Press [Esc] to return to the shell.  Press any other key to run VLTRLOG."
  ASSERT_TRUE(s.WaitForText("Choose from the menu bar above", 60000))
      << "the key typed ahead did not answer the question after the report";
  s.Send(keys::kLeft);  // the banner gives way to the menu bar
  s.Send(keys::kLeft);  // Quit
  // " Quit " from column 66 of the bar, in the highlighted title's colours.
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(1, 67).text == "Q" && s.Cell(1, 67).Attr() == 0x0B; }));
  s.Send(keys::kEnter);
  EXPECT_EQ(s.WaitExit(), 0);
  const std::string report = testdir::ReadFile(book / "REPORT.TXT");
  EXPECT_NE(report.find("All rides"), std::string::npos);
  const std::string summary = testdir::ReadFile(counts);
  const int polls = CallsOf(summary, "poll") + CallsOf(summary, "ppoll") +
                    CallsOf(summary, "select") + CallsOf(summary, "pselect6");
  EXPECT_GT(polls, 0) << summary;
  EXPECT_LE(polls, 300) << summary;
}

}  // namespace
