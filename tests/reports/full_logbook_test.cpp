// The installed ride reports over a full logbook: 32,767 rides of 999.99 miles and
// 99:59:59 each. Every total and group total has room for what such a logbook adds up to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/codec.h"
#include "records/installed.h"
#include "tests/e2e/menu_support.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using menu_e2e::Folders;
using menu_e2e::Outcome;
using menu_e2e::RunCommand;

const std::string kVlrpt = std::string(VLTR_BIN_DIR) + "/vlrpt";
const char* kToday = "VLTR_TODAY=06-15-2026";

// The sample's first ride, ridden the longest a ride can be, as every ride of a full file.
fs::path FullLogbook() {
  const fs::path book = Folders().Folder("full-logbook");
  const Outcome init = RunCommand(menu_e2e::kVltrlog, {"--init", "--sample", book.string()}, "", {kToday});
  EXPECT_EQ(init.status, 0) << init.err;
  namespace ride = records::ride;
  std::string rides = testdir::ReadFile(book / "RIDE.DAT");
  std::vector<uint8_t> first(rides.begin(), rides.begin() + ride::kLength);
  const records::MutableRecord r(first);
  r.SetSingle(ride::kMiles, 999.99);
  r.SetInt(ride::kHours, 99);
  r.SetInt(ride::kMinutes, 59);
  r.SetInt(ride::kSeconds, 59);
  r.SetSingle(ride::kAvgspeed, 999.99 / (99 + 59.0 / 60 + 59.0 / 3600));
  for (const records::Field* f : {&ride::kZ1hours, &ride::kZ2hours, &ride::kZ3hours}) r.SetInt(*f, 33);
  for (const records::Field* f : {&ride::kZ1min, &ride::kZ2min, &ride::kZ3min}) r.SetInt(*f, 19);
  r.SetInt(ride::kIntcount, 99);
  r.SetInt(ride::kIntlen, 3600);
  std::string all;
  for (int i = 0; i < 32767; ++i) all.append(first.begin(), first.end());
  testdir::WriteFile(book / "RIDE.DAT", all);
  for (const char* index : {"RDATE.NDX", "RBIKE.NDX", "RTYPE.NDX", "RROUTE.NDX"}) fs::remove(book / index);
  return book;
}

TEST(FullLogbook, EveryTotalOfTheRideReportsFits) {
  if (!fs::exists(kVlrpt)) GTEST_SKIP() << "vlrpt is not built yet";
  const fs::path book = FullLogbook();
  struct Case {
    const char* report;
    const char* keys;  // after the destination
  } cases[] = {
      {"RIDEQUIK", ""}, {"RIDEDATE", "F2"}, {"RIDEBIKE", ""}, {"RIDETYPE", ""}, {"RIDEROUT", ""},
      {"RIDERPOS", ""}, {"RIDEGRAD", ""},   {"RIDEMILE", ""}, {"RIDESPED", ""}, {"RIDEDRFT", ""},
      {"RIDEPOWR", ""}, {"RIDEINIT", ""},   {"RIDETHZ", ""},  {"RIDERTE2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    const std::string name = std::string(c.report) + ".txt";
    const std::string keys = "VLTR_KEYS=Enter \"" + name + "\" Enter " + c.keys;
    const Outcome o = RunCommand(kVlrpt, {c.report}, book.string(), {keys, kToday});
    EXPECT_EQ(o.status, 3) << o.err;
    const std::string text = testdir::ReadFile(book / name);
    ASSERT_FALSE(text.empty());
    // The totals follow the last ride: none of them overflows its room.
    const size_t last = text.rfind("\f", text.size() - 2);
    const std::string tail = text.substr(last == std::string::npos ? 0 : last);
    EXPECT_EQ(tail.find("%%"), std::string::npos) << tail.substr(tail.size() > 1200 ? tail.size() - 1200 : 0);
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      ASSERT_LE(end - at, 80u) << text.substr(at, end - at);
  }
}

}  // namespace
