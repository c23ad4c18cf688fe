// The sample logbook, read back by byte positions of the record layouts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "services/calendar.h"
#include "records/ride_arithmetic.h"
#include "mainlog/sample_logbook.h"
#include "tests/support/logbook.h"
#include "tests/support/record_bytes.h"

namespace mainlog {
namespace {

namespace fs = std::filesystem;


using Record = testdir::RecordBytes;

class Sample : public ::testing::Test {
 protected:
  void SetUp() override {
    Make(dir_);
  }
  static void Make(const fs::path& d) { testdir::CopyInstalledData(d); }
  std::vector<Record> Records(const char* file, size_t length) {
    data_[file] = testdir::ReadBytes(file);
    const auto& b = data_[file];
    EXPECT_EQ(b.size() % length, 0u) << file;
    std::vector<Record> out;
    for (size_t at = 0; at + length <= b.size(); at += length) out.push_back({b.data() + at});
    return out;
  }
  testdir::TempDir temp_;
  const fs::path& dir_ = temp_.path();
  std::map<std::string, std::vector<uint8_t>> data_;
};

TEST_F(Sample, RidesOfTheLastFourteenMonthsFitTheirLists) {
  const int rides = WriteSampleLogbook("12-22-2026");
  EXPECT_GT(rides, 350);
  EXPECT_LT(rides, 450);
  const int today = services::DateToSerial("12-22-2026");
  auto ride = Records("RIDE.DAT", 280);
  ASSERT_EQ(static_cast<int>(ride.size()), rides);
  const size_t bikes = Records("BIKE.DAT", 176).size(), routes = Records("ROUTE.DAT", 425).size();
  auto misc = Records("MISC.DAT", 51);
  EXPECT_EQ(bikes, 3u);
  EXPECT_EQ(routes, 12u);
  int last = 0, training = 0;
  std::set<int> types;
  for (const Record& r : ride) {
    ASSERT_EQ(r.b[0], ' ');
    const int date = r.Int(2);
    EXPECT_GE(date, last);
    EXPECT_GE(date, today - 430);
    EXPECT_LT(date, today);
    last = date;
    EXPECT_GE(r.Int(4), 1);
    EXPECT_LE(r.Int(4), static_cast<int>(bikes));
    const int type = r.Int(15);
    ASSERT_GE(type, 1);
    ASSERT_LE(type, static_cast<int>(misc.size()));
    types.insert(type);
    if (misc[type - 1].b[1] == '!') ++training;
    EXPECT_GE(r.Int(18), 1);
    EXPECT_LE(r.Int(18), static_cast<int>(routes));
    const int h = r.Int(6), m = r.Int(8), s = r.Int(10);
    EXPECT_GT(h * 3600 + m * 60 + s, 0);
    EXPECT_NEAR(r.Single(29), records::AverageSpeed(h, m, s, r.Single(20)), 1e-3);
    EXPECT_GT(r.Single(29), 8);
    EXPECT_LT(r.Single(29), 30);
    // The heart zones add up to the ride time.
    int zones = 0;
    for (int z = 0; z < 3; ++z) zones += r.Int(53 + 6 * z) * 3600 + r.Int(55 + 6 * z) * 60 + r.Int(57 + 6 * z);
    EXPECT_EQ(zones, h * 3600 + m * 60 + s);
    EXPECT_GT(r.Int(127), 50);  // average power
    EXPECT_EQ(r.Int(279), records::RideWeekday(services::SerialToDate(static_cast<int16_t>(date))));
  }
  EXPECT_GE(types.size(), 7u);
  EXPECT_GT(training, rides / 4);
  // Goals for two years with their totals; the owner's name and printer type.
  auto goals = Records("GOALS.DAT", 85);
  ASSERT_EQ(goals.size(), 2u);
  EXPECT_EQ(goals[0].Text(2, 4), "2025");
  EXPECT_EQ(goals[1].Text(2, 4), "2026");
  for (const Record& g : goals) {
    float total = 0;
    for (int month = 1; month <= 12; ++month) total += g.Int(6 * month);
    EXPECT_FLOAT_EQ(g.Single(78), total);
  }
  auto system = Records("SYSTEM.DAT", 129);
  ASSERT_EQ(system.size(), 1u);
  EXPECT_NE(system[0].Text(2, 30), std::string(30, ' '));
  EXPECT_EQ(system[0].b[128], 'E');
  EXPECT_GE(Records("EVENTS.DAT", 241).size(), 3u);
  EXPECT_GE(Records("RIDERS.DAT", 190).size(), 3u);
}

TEST_F(Sample, IndexFilesHoldTheKeyOfEveryRecord) {
  WriteSampleLogbook("12-22-2026");
  auto ride = Records("RIDE.DAT", 280);
  // RDATE, RBIKE, RTYPE, RROUTE: the stored integers at positions 2, 4, 15 and 18.
  const std::pair<const char*, int> indexes[] = {
      {"RDATE.NDX", 2}, {"RBIKE.NDX", 4}, {"RTYPE.NDX", 15}, {"RROUTE.NDX", 18}};
  for (const auto& [name, pos] : indexes) {
    auto b = testdir::ReadBytes(name);
    ASSERT_EQ(b.size(), 7 + 2 * (ride.size() + 1)) << name;
    EXPECT_EQ(b[0], 0xFD);
    EXPECT_EQ(b[5] | (b[6] << 8), static_cast<int>(2 * (ride.size() + 1)));
    for (size_t r = 1; r <= ride.size(); ++r)
      ASSERT_EQ(static_cast<int16_t>(b[7 + 2 * r] | (b[8 + 2 * r] << 8)), ride[r - 1].Int(pos))
          << name << " record " << r;
  }
  // A text index: the first two characters of the bike's name, in capitals.
  auto bikes = Records("BIKE.DAT", 176);
  auto b = testdir::ReadBytes("BIKENAME.NDX");
  ASSERT_EQ(b.size(), 7u + 2 * 4);
  EXPECT_EQ(b[9], 'R');
  EXPECT_EQ(b[10], 'O');
}

TEST_F(Sample, TheSameDayGivesTheSameBytesAndAnExistingLogIsKept) {
  WriteSampleLogbook("12-22-2026");
  const fs::path other = dir_ / "again";
  Make(other);
  fs::current_path(other);
  WriteSampleLogbook("12-22-2026");
  for (const char* f : {"RIDE.DAT", "BIKE.DAT", "ROUTE.DAT", "GOALS.DAT", "RDATE.NDX"})
    EXPECT_EQ(testdir::ReadBytes(dir_ / f), testdir::ReadBytes(other / f)) << f;
  // A logbook that already holds records gets no sample over them.
  const auto before = testdir::ReadBytes("RIDE.DAT");
  EXPECT_EQ(WriteSampleLogbook("06-01-2027"), 0);
  EXPECT_EQ(testdir::ReadBytes("RIDE.DAT"), before);
}

}  // namespace
}  // namespace mainlog
