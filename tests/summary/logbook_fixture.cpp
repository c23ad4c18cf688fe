/*
 * Builds a small ride logbook on disk for the summary tests and compares the text of a summary
 * with the lines expected of it. One table of rides is serialised into RIDE.DAT, and the list,
 * goal and system files are assembled beside it from fixed-size records. The two line readers
 * split on different terminators, LF for the hand-written files and CR LF for program output, but
 * both strip them, so their results can be compared directly.
 */
#include "tests/summary/logbook_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "services/calendar.h"

namespace summary_test {

// The rows are interdependent with the expected summaries and with tests that pick items. For
// example, no March row has day 5 (Thursday), which the test for an item without rides relies on.
// The 03-31 row carries type 99 and route 7, beyond the four MISC.DAT and two ROUTE.DAT records
// written below.
const std::vector<RideFields>& FixtureRides() {
  // date        bike h m  s  hour ap type gr rt miles speed wind dir temp w1 w2 w3 ints
  //   zones (h m s x3)            pos draft sleep power day
  static const std::vector<RideFields> rides = {
      {"03-01-1991", 2, 1, 0, 0, 8, 'A', 1, 'A', 1, 20, 20, 5, 1, 50, 1, 0, 0, 5, 120,
       {0, 30, 0, 0, 20, 0, 0, 10, 0}, 1, 0, 8, 200, 6},
      {"03-03-1991", 2, 2, 0, 0, 9, 'A', 3, 'B', 2, 40, 20, 0, 0, 0, 3, 0, 0, 0, 0,
       {0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 25, 7, 0, 1},
      {"03-04-1991", 3, 0, 30, 0, 7, 'A', 2, 'C', 0, 5, 10, 10, 3, 40, 2, 0, 0, 0, 0,
       {0, 25, 0, 0, 5, 0, 0, 0, 0}, 5, 0, 6, 100, 2},
      {"03-04-1991", 3, 0, 30, 0, 5, 'P', 2, 'C', 0, 5, 10, 10, 3, 45, 2, 0, 0, 0, 0,
       {0, 0, 0, 0, 0, 0, 0, 0, 0}, 5, 0, 6, 0, 2},
      {"03-09-1991", 2, 1, 30, 0, 12, 'P', 1, 'A', 1, 27, 18, 15, 1, 60, 1, 2, 0, 6, 180,
       {0, 45, 0, 0, 30, 0, 0, 15, 0}, 3, 10, 8, 250, 7},
      {"03-10-1991", 2, 3, 0, 0, 12, 'A', 4, 'A', 2, 60, 20, 20, 2, 70, 1, 0, 0, 0, 0,
       {0, 0, 0, 1, 0, 0, 2, 0, 0}, 3, 50, 5, 300, 1},
      {"03-12-1991", 1, 1, 0, 0, 6, 'P', 1, 'B', 1, 18, 18, 5, 1, 55, 1, 0, 0, 4, 300,
       {0, 40, 0, 0, 20, 0, 0, 0, 0}, 1, 0, 7, 180, 3},
      {"03-15-1991", 2, 0, 0, 0, 8, 'A', 1, 'B', 1, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0,
       {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 6},
      {"03-20-1991", 3, 0, 45, 0, 7, 'A', 2, 'C', 0, 9, 12, 3, 5, 35, 2, 0, 1, 0, 0,
       {0, 0, 0, 0, 0, 0, 0, 0, 0}, 5, 0, 6, 0, 4},
      {"03-23-1991", 2, 2, 30, 0, 9, 'A', 3, 'B', 2, 45, 18, 8, 6, 65, 3, 0, 0, 0, 0,
       {1, 0, 0, 1, 0, 0, 0, 30, 0}, 2, 30, 9, 210, 7},
      {"03-27-1991", 2, 1, 12, 0, 6, 'P', 1, 'A', 1, 24, 20, 12, 7, 58, 1, 0, 0, 8, 60,
       {0, 18, 0, 0, 36, 0, 0, 18, 0}, 3, 5, 8, 225, 4},
      {"03-31-1991", 2, 2, 0, 0, 8, 'A', 99, 'A', 7, 36, 36, 30, 9, 101, 9, 0, 0, 0, 0,
       {0, 0, 0, 0, 0, 0, 0, 0, 0}, 8, 80, 10, 520, 1},
      // Not in March 1991: the day before, the day after, and a deleted ride.
      {"02-28-1991", 2, 5, 0, 0, 8, 'A', 1, 'A', 1, 99, 20, 5, 1, 50, 1, 0, 0, 0, 0,
       {0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 0, 8, 200, 5},
      {"04-01-1991", 3, 5, 0, 0, 8, 'A', 1, 'A', 1, 99, 20, 5, 1, 50, 1, 0, 0, 0, 0,
       {0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 0, 8, 200, 2},
      {"03-15-1991", 3, 5, 0, 0, 8, 'A', 1, 'A', 1, 99, 20, 5, 1, 50, 2, 0, 0, 0, 0,
       {0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 0, 8, 200, 6, '!'},
  };
  return rides;
}

std::vector<std::string> FixtureLines(const std::string& name) {
  std::istringstream in(testdir::ReadFile(std::string(VLTR_SOURCE_DIR) + "/tests/summary/fixtures/" + name));
  std::vector<std::string> lines;
  // Only the LF is removed, so a CR saved into a fixture file would stay in the line and make the
  // comparison fail.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> SummaryLines(const std::string& name) {
  const std::string text = testdir::ReadFile(name);
  std::vector<std::string> lines;
  size_t at = 0;
  // Stops right after the last CR LF, so "a\r\n\r\n" gives "a" and one empty line, with no extra
  // entry at the end.
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      // Does not abort the test: the unterminated rest is reported and dropped, and the lines
      // before it are still returned.
      ADD_FAILURE() << name << " has a line without CR LF: " << text.substr(at);
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

void ExpectSameLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  // Runs to the longer of the two lengths, so surplus lines on either side are reported against
  // "<missing>".
  for (size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
    const std::string a = i < actual.size() ? actual[i] : "<missing>";
    const std::string e = i < expected.size() ? expected[i] : "<missing>";
    EXPECT_EQ(a, e) << "line " << i + 1;
  }
}

void WriteFixtureLogbook(const std::filesystem::path& dir) {
  // Copied before the writes below, since copying afterwards could replace the fixture's records
  // with installed files of the same name.
  testdir::CopyInstalledData(dir);
  auto write = [&](const char* name, const std::string& bytes) {
    testdir::WriteFile((dir / name).string(), bytes);
  };
  std::string ride;
  for (const RideFields& r : FixtureRides()) ride += RideRecord(r);
  write("RIDE.DAT", ride);

  std::string misc;
  const char* types[][2] = {{"!Intervals", "Sunny"}, {"Commute", "Rain"}, {"!Long", "Cloudy"},
                            {"Race", ""}};
  for (auto& t : types) misc += Record(51).Text(2, t[0]).Text(14, t[1]).bytes();
  write("MISC.DAT", misc);

  // Bike 1 is a blank record before the named ones.
  write("BIKE.DAT", Record(176).bytes() + Record(176).Text(2, "Road").bytes() +
                                     Record(176).Text(2, "Commuter").bytes());
  write("ROUTE.DAT", Record(425).Text(2, "Lake Loop").bytes() +
                                      Record(425).Text(2, "Hill Road").bytes());
  write("SYSTEM.DAT", Record(129).Text(2, "Pat Rider").bytes());

  // The 1990 record comes first, and its 999 and 25 match no 1991 goal, so reading the wrong
  // year's record would give different figures.
  Record other(85), goals(85);
  other.Text(2, "1990");
  goals.Text(2, "1991");
  // Each month takes six bytes from offset 6 * m, an integer and then a real two bytes on. March
  // has 130 at offset 18 and 16.5 at 20, while the other months have 16. Counting from 0 would
  // write over the year text at offset 2.
  for (int m = 1; m <= 12; ++m) {
    other.Int(6 * m, 999).Real(6 * m + 2, 25);
    goals.Int(6 * m, 100 + 10 * m).Real(6 * m + 2, 16.0f + 0.5f * (m == 3));
  }
  write("GOALS.DAT", other.bytes() + goals.bytes());
}

}  // namespace summary_test
