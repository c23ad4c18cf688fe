// The Graphs menu as a rider meets it, in a pseudo-terminal: Miles Ridden on a sample
// logbook that has no summary files yet, the chart drawn, printed, and vltrlog back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "charts/graphics/image.h"
#include "charts/vlgrph.h"
#include "records/installed.h"
#include "services/calendar.h"
#include "tests/e2e/harness/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::PtySession;
namespace keys = e2e::keys;

constexpr const char* kToday = "12-20-2026";

using testdir::ReadFile;

// The miles of each month of the year, summed from RIDE.DAT's records (date at byte 2,
// miles at 20, "!" for a deleted ride) and rounded to cents as the summaries print them.
std::vector<double> MonthMiles(const std::string& rides, int year) {
  std::vector<double> miles(12, 0);
  namespace rf = records::ride;
  for (size_t at = 0; at + rf::kLength <= rides.size(); at += rf::kLength) {
    const records::RecordView r(
        {reinterpret_cast<const uint8_t*>(rides.data()) + at, static_cast<size_t>(rf::kLength)});
    if (r.Deleted()) continue;
    const std::string date = services::SerialToDate(r.Int(rf::kRdate));
    if (std::stoi(date.substr(6)) != year) continue;
    miles[static_cast<size_t>(std::stoi(date.substr(0, 2)) - 1)] += r.Single(rf::kMiles);
  }
  for (double& m : miles) m = std::round(m * 100) / 100;
  return miles;
}

TEST(GraphsE2e, MilesRiddenOnTheSampleLogbookDrawnPrintedAndBack) {
  testdir::TempDir temp;
  const fs::path dir = temp.path() / "log";
  const std::string init = "env VLTR_TODAY=" + std::string(kToday) + " '" + VLTR_BIN_DIR +
                           "/vltrlog' --init --sample '" + dir.string() + "' >/dev/null";
  ASSERT_EQ(std::system(init.c_str()), 0);
  ASSERT_TRUE(fs::directory_iterator(dir) != fs::directory_iterator());
  for (const auto& e : fs::directory_iterator(dir))
    ASSERT_NE(e.path().extension(), ".SUM") << "the sample has no summaries yet";

  e2e::Options o;
  o.program = "vltrlog";
  o.cwd = dir.string();
  o.env = {{"VLTR_SOUND", "off"}, {"VLTR_TODAY", kToday}, {"VLTR_LPT1", (dir / "printed.prn").string()},
           {"VLTR_IMAGE", "text"}};
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText("Graphs"));
  for (int i = 0; i < 3; ++i) s.Send(keys::kRight);
  ASSERT_TRUE(s.WaitForText("Miles Ridden"));
  s.Send(keys::kDown);
  s.Send(keys::kEnter);
  ASSERT_TRUE(s.WaitForText("Beginning Month #: xx"));
  for (const char* typed : {"1", "12", "2026"}) {
    s.Send(typed);
    s.Send(keys::kEnter);
  }
  ASSERT_TRUE(s.WaitForText("Pie Chart"));
  s.Send(keys::kEnter);  // Bar Chart 1; "Miles" is the only measure

  // vlgrph shows the chart and writes its picture.
  const fs::path png = dir / "VLGRPH.PNG";
  // The picture is written beside its place and renamed into it: whole once it is there.
  ASSERT_TRUE(s.WaitUntil([&] { return fs::exists(png); }, 20000)) << "no VLGRPH.PNG";
  EXPECT_GT(fs::file_size(png), 0u);
  for (int m = 1; m <= 12; ++m) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d-2026.SUM", m);
    EXPECT_TRUE(fs::exists(dir / name)) << name;  // compiled for the chart
  }

  // The bars are the months' miles of the ride file.
  std::istringstream chart(ReadFile(dir / "VLGRPH.DAT"));
  std::vector<std::string> lines;
  for (std::string l; std::getline(chart, l);) lines.push_back(l.substr(0, l.size() - 1));
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[0], "1");
  EXPECT_EQ(lines[2], "12");
  const std::vector<double> expected = MonthMiles(ReadFile(dir / "RIDE.DAT"), 2026);
  for (int m = 0; m < 12; ++m)
    EXPECT_NEAR(std::stod(lines[static_cast<size_t>(7 + m)]), expected[static_cast<size_t>(m)], 0.005)
        << "month " << m + 1;
  EXPECT_EQ(lines[20], "Jan");
  EXPECT_EQ(lines[lines.size() - 2], "Miles Ridden_Jan thru Dec 2026");
  // The picture is the bar chart of that file.
  {
    const fs::path back = fs::current_path();
    fs::current_path(dir);
    charts::ChartScreen cs;
    auto prepared = charts::PrepareChart(cs, 8);
    EXPECT_TRUE(prepared.ok()) << prepared.message();
    EXPECT_TRUE(charts::WritePng(cs.fb, "expected.png"));
    fs::current_path(back);
    int w = 0, h = 0;
    std::vector<uint8_t> shown, drawn;
    ASSERT_TRUE(charts::ReadPngRgb(png.string(), w, h, shown));
    ASSERT_TRUE(charts::ReadPngRgb((dir / "expected.png").string(), w, h, drawn));
    EXPECT_EQ(shown, drawn);
  }

  // P prints it (the sample's printer type is E), then any key returns to vltrlog.
  s.Send("P");
  const fs::path prn = dir / "printed.prn";
  ASSERT_TRUE(s.WaitUntil([&] { return fs::exists(prn) && fs::file_size(prn) > 1000; }, 20000)) << "nothing printed";
  const std::string printed = ReadFile(prn);
  ASSERT_GT(printed.size(), 1000u);
  EXPECT_EQ(printed.substr(0, 3), "\x1b" "3\x18");
  s.Send(keys::kEnter);
  EXPECT_TRUE(s.WaitForText("Special"));
  EXPECT_TRUE(s.WaitForText("Quit"));
  EXPECT_TRUE(s.Running());
}

}  // namespace
