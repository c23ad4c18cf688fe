// A new user's first evening with the log, on the sample logbook: three rides added with
// their choices picked from the lists, browsing, a search for the rides of one bike (with
// the bike's index and without it), a deletion, a printout, and everything there again
// the next time. The files are decoded by byte position, not through the engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/harness/pty_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/record_bytes.h"

namespace {

namespace fs = std::filesystem;
namespace keys = e2e::keys;
using e2e::PtySession;

constexpr int kLength = 280;
constexpr const char* kToday = "12-22-2026";

using testdir::ReadBytes;

// Record r (from 1) of RIDE.DAT.
using Ride = testdir::RecordBytes;
Ride At(const std::vector<uint8_t>& file, int r) {
  return testdir::RecordAt(file, kLength, r);
}

std::string Span(const PtySession& s, int row, int first, int last) {
  std::string t;
  for (int c = first; c <= last; ++c) t += s.Cell(row, c).text;
  return t;
}
std::string Padded(std::string t, size_t n) {
  t.resize(n, ' ');
  return t;
}

// The date text of a DaySerial, computed here on its own (every fourth year a leap year).
std::string DateOf(int serial) {
  int year = 1980, day = serial - 1;
  for (;;) {
    int days = year % 4 == 0 ? 366 : 365;
    if (day < days) break;
    day -= days;
    ++year;
  }
  int month = 1;
  const int lengths[] = {31, year % 4 == 0 ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  while (day >= lengths[month - 1]) day -= lengths[month++ - 1];
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", month, day + 1, year);
  return buf;
}

class Evening : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VLTR_TODAY", kToday, 1);
    const std::string init = std::string(VLTR_BIN_DIR) + "/vltrlog --init --sample " +
                             (dir_ / "log").string() + " >/dev/null";
    ASSERT_EQ(std::system(init.c_str()), 0);
    log_ = dir_ / "log";
    sampleRides_ = static_cast<int>(fs::file_size(log_ / "RIDE.DAT") / kLength);
  }

  std::unique_ptr<PtySession> Start(const fs::path& dir) {
    e2e::Options o;
    o.program = "vltrlog";
    o.cwd = dir.string();
    o.env = {{"VLTR_TODAY", kToday}, {"VLTR_SOUND", "off"}};
    o.unsetEnv = {"VLTR_LPT1"};
    auto s = std::make_unique<PtySession>(o);
    EXPECT_TRUE(s->WaitForText("Miscellaneous"));
    s->Send(keys::kHome);
    s->Send(keys::kEnter);  // Ride File
    EXPECT_TRUE(s->WaitForRow(25, "F1-Help"));
    EXPECT_TRUE(s->WaitForRow(1, "Ride Log"));
    return s;
  }
  // Opens the choice list of the field under the cursor and takes entry n.
  static void Pick(PtySession& s, int n) {
    s.Send(" ");
    s.Send(keys::kHome);  // the list opens on the record the field holds
    for (int i = 1; i < n; ++i) s.Send(keys::kDown);
    s.Send(keys::kEnter);
  }
  // Types a ride into the new blank form (today's date stays) and stores it with F2.
  void AddRide(PtySession& s, int bike, const char* h, const char* m, int type, int route,
               const char* miles, int expectedCount) {
    for (int part = 0; part < 3; ++part) s.Send(keys::kEnter);
    Pick(s, bike);
    s.Send(h);
    s.Send(keys::kEnter);
    s.Send(m);  // two digits: on to the seconds
    s.Send("0");
    s.Send(keys::kEnter);
    s.Send("9");
    s.Send(keys::kEnter);
    s.Send(keys::kEnter);  // AM
    Pick(s, type);
    s.Send("B");  // the grade, one column: on to the route
    Pick(s, route);
    s.Send(miles);
    s.Send(keys::kEnter);
    s.Send(keys::kF2);
    ASSERT_TRUE(s.WaitUntil([&] {
      return fs::file_size(dir() / "RIDE.DAT") == static_cast<uintmax_t>(expectedCount) * kLength;
    })) << s.ScreenText();
    ASSERT_TRUE(s.WaitForRow(2, kToday));  // the next new blank form
  }
  // F9, the bike as the only criterion, then Shift-F4 for each of n matches: the dates
  // and miles of the rides found, as shown.
  std::vector<std::string> FindBike(PtySession& s, int bike, int n) {
    s.Send(keys::kF9);
    EXPECT_TRUE(s.WaitForRow(25, "Enter selection criterion"));
    EXPECT_TRUE(s.WaitForText("Enter a Match Range"));  // the date field's range dialog
    s.Send(keys::kEnter);                                // no date range: on to the bike
    EXPECT_TRUE(s.WaitForTextGone("Enter a Match Range"));
    Pick(s, bike);
    const std::string name = Padded(bike == 2 ? "Gravel bike" : "Road bike", 12);
    return NextMatches(
        s, n, [&] { EXPECT_EQ(Span(s, 2, 27, 38), name); }, [&] { return Span(s, 2, 27, 38) == name; });
  }
  // Shift-F4 n times: the date and miles of each ride found, as shown; check looks at each,
  // once the record shows what shown waits for.
  std::vector<std::string> NextMatches(PtySession& s, int n, const std::function<void()>& check = {},
                                       const std::function<bool()>& shown = {}) {
    std::vector<std::string> found;
    std::string before;
    for (int i = 0; i < n; ++i) {
      s.Send(keys::kShiftF4);
      EXPECT_TRUE(s.WaitUntil([&] {
        std::string now = Span(s, 2, 10, 19) + Span(s, 4, 10, 16);
        return Span(s, 25, 2, 8) == "F1-Help" && now != before && Span(s, 4, 10, 16) != Padded("", 7);
      })) << s.ScreenText();
      // The record comes in one update, top row first: its miles are drawn after its date.
      if (shown) {
        EXPECT_TRUE(s.WaitUntil(shown)) << s.ScreenText();
      }
      before = Span(s, 2, 10, 19) + Span(s, 4, 10, 16);
      if (check) check();
      found.push_back(before);
    }
    return found;
  }
  // The same rides found by reading RIDE.DAT: the first n live records of the bike.
  std::vector<std::string> RidesOfBike(const fs::path& d, int bike, int n) {
    auto file = ReadBytes(d / "RIDE.DAT");
    std::vector<std::string> out;
    for (int r = 1; r * kLength <= static_cast<int>(file.size()) && static_cast<int>(out.size()) < n; ++r) {
      Ride ride = At(file, r);
      if (ride.b[0] == '!' || ride.Int(4) != bike) continue;
      char miles[32];
      std::snprintf(miles, sizeof miles, "%7.2f", ride.Single(20));
      out.push_back(DateOf(ride.Int(2)) + miles);
    }
    return out;
  }
  // The first n live rides of RIDE.DAT that pass the test, as the form shows date and miles.
  template <typename Test>
  std::vector<std::string> RidesWhere(const fs::path& d, Test test, int n) {
    auto file = ReadBytes(d / "RIDE.DAT");
    std::vector<std::string> out;
    for (int r = 1; r * kLength <= static_cast<int>(file.size()) && static_cast<int>(out.size()) < n; ++r) {
      Ride ride = At(file, r);
      if (ride.b[0] == '!' || !test(ride)) continue;
      char miles[32];
      std::snprintf(miles, sizeof miles, "%7.2f", ride.Single(20));
      out.push_back(DateOf(ride.Int(2)) + miles);
    }
    return out;
  }
  // Criteria entry with Enter and Tab only, from the date up to the route (which is picked
  // when route > 0), then Shift-F4 n times: the dates and miles of the rides found.
  std::vector<std::string> FindWithEnterAndTab(PtySession& s, int route, const char* miles, int n) {
    s.Send(keys::kF9);
    EXPECT_TRUE(s.WaitForRow(25, "Enter selection criterion"));
    EXPECT_TRUE(s.WaitForText("Enter a Match Range"));
    s.Send(keys::kEnter);  // no date range
    s.Send(keys::kTab);    // bike
    for (int k = 0; k < 4; ++k) s.Send(keys::kEnter);  // hours, minutes, seconds, started
    s.Send(keys::kEnter);  // AM/PM
    s.Send(keys::kTab);    // ride type
    s.Send(keys::kEnter);  // grade
    if (route > 0) Pick(s, route);
    else s.Send(keys::kTab);
    EXPECT_TRUE(s.WaitForText("Enter a Match Range"));  // the miles
    if (*miles) s.Send(miles);
    return NextMatches(s, n);
  }
  fs::path dir() const { return log_; }
  testdir::TempDir temp_;
  const fs::path& dir_ = temp_.path();
  fs::path log_;
  int sampleRides_ = 0;
};

TEST_F(Evening, AddBrowseFindDeletePrintAndFindItAllAgain) {
  ASSERT_GT(sampleRides_, 300);
  auto s = Start(log_);
  ASSERT_TRUE(s->WaitForRow(2, kToday));
  // Three rides: bike, hours, minutes, ride type, route, miles.
  AddRide(*s, 2, "1", "15", 3, 1, "20", sampleRides_ + 1);  // 16 mph
  AddRide(*s, 3, "0", "45", 6, 4, "9", sampleRides_ + 2);   // 12 mph
  AddRide(*s, 2, "2", "00", 4, 10, "36", sampleRides_ + 3);  // 18 mph
  // Browsing back from the new form: the third ride, then the second.
  s->Send(keys::kF3);
  ASSERT_TRUE(s->WaitUntil([&] { return Span(*s, 4, 10, 16) == "  36.00"; })) << s->ScreenText();
  ASSERT_TRUE(s->WaitUntil([&] { return Span(*s, 5, 13, 17) == " 18.0" && Span(*s, 10, 10, 19) == "-Tuesday  "; }))
      << s->ScreenText();
  EXPECT_EQ(Span(*s, 5, 13, 17), " 18.0");
  EXPECT_EQ(Span(*s, 10, 10, 19), "-Tuesday  ");
  EXPECT_EQ(Span(*s, 3, 13, 24), Padded("!Long steady", 12));
  EXPECT_EQ(Span(*s, 3, 42, 56), Padded("Forest Gravel", 15));
  s->Send(keys::kF3);
  ASSERT_TRUE(s->WaitUntil([&] { return Span(*s, 4, 10, 16) == "   9.00"; })) << s->ScreenText();
  ASSERT_TRUE(s->WaitUntil([&] { return Span(*s, 2, 27, 38) == Padded("Commuter", 12); })) << s->ScreenText();
  EXPECT_EQ(Span(*s, 2, 27, 38), Padded("Commuter", 12));

  // The rides of the gravel bike, through the bike's index.
  const auto expected = RidesOfBike(log_, 2, 3);
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_EQ(FindBike(*s, 2, 3), expected);
  // The third of them is deleted, and the next shown.
  s->Send(keys::kF7);
  ASSERT_TRUE(s->WaitForRow(25, "Are you sure?"));
  s->Send("y");
  // The next record and the key line come in one update, the key line last.
  ASSERT_TRUE(s->WaitForRow(25, "F1-Help"));
  // The record shown goes to the printer (the file LPT1.PRN by default).
  const std::string shownDate = Span(*s, 2, 10, 19);
  s->Send(keys::kF8);
  ASSERT_TRUE(s->WaitUntil([&] { return fs::exists(log_ / "LPT1.PRN"); }));
  ASSERT_TRUE(s->WaitForRow(25, "Printed on printer 1: LPT1.PRN"));
  s->Send(keys::kEsc);
  ASSERT_TRUE(s->WaitForText("Ride Reports"));
  s->Send(keys::kLeft);
  s->Send(keys::kLeft);  // Quit
  s->Send(keys::kEnter);
  ASSERT_EQ(s->WaitExit(), 0);

  // The printout: three empty lines, the 25 rows of the form, four empty lines.
  {
    const std::string all = testdir::ReadFile(log_ / "LPT1.PRN");
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = all.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(all.substr(at, end - at));
    ASSERT_EQ(lines.size(), 3u + 25 + 4);
    EXPECT_EQ(lines[0] + lines[1] + lines[2], "");
    EXPECT_NE(lines[3].find(" Ride Log "), std::string::npos);
    EXPECT_EQ(lines[4].substr(9, 10), shownDate);
    EXPECT_EQ(lines[27], std::string(80, ' '));  // the function-key line is not printed
    EXPECT_EQ(lines[3].substr(0, 3), "+--");     // the frame in plain characters
    for (const std::string& l : lines)
      for (char c : l) ASSERT_LT(static_cast<unsigned char>(c), 128u) << l;
  }

  // The files, by byte position.
  auto file = ReadBytes(log_ / "RIDE.DAT");
  const int count = sampleRides_ + 3;
  ASSERT_EQ(file.size(), static_cast<size_t>(count) * kLength);
  struct Added {
    int bike, h, m, type, route;
    float miles, speed;
  };
  const Added added[] = {{2, 1, 15, 3, 1, 20, 16}, {3, 0, 45, 6, 4, 9, 12}, {2, 2, 0, 4, 10, 36, 18}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    Ride r = At(file, sampleRides_ + 1 + k);
    EXPECT_EQ(r.b[0], ' ');
    EXPECT_EQ(DateOf(r.Int(2)), kToday);
    EXPECT_EQ(r.Int(4), added[k].bike);
    EXPECT_EQ(r.Int(6), added[k].h);
    EXPECT_EQ(r.Int(8), added[k].m);
    EXPECT_EQ(r.Int(10), 0);
    EXPECT_EQ(r.Int(12), 9);
    EXPECT_EQ(r.b[13], 'A');
    EXPECT_EQ(r.Int(15), added[k].type);
    EXPECT_EQ(r.b[16], 'B');
    EXPECT_EQ(r.Int(18), added[k].route);
    EXPECT_FLOAT_EQ(r.Single(20), added[k].miles);
    EXPECT_FLOAT_EQ(r.Single(29), added[k].speed);
    EXPECT_EQ(r.Int(279), 3);  // Tuesday
  }
  // Exactly one record was deleted: the third gravel ride of the sample.
  int deleted = 0;
  for (int r = 1; r <= count; ++r) deleted += At(file, r).b[0] == '!';
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(RidesOfBike(log_, 2, 2), std::vector<std::string>(expected.begin(), expected.begin() + 2));
  EXPECT_NE(RidesOfBike(log_, 2, 3)[2], expected[2]);
  // Every index holds entries 0..count: the key of each record, the deleted one included.
  const std::pair<const char*, int> indexes[] = {
      {"RDATE.NDX", 2}, {"RBIKE.NDX", 4}, {"RTYPE.NDX", 15}, {"RROUTE.NDX", 18}};
  for (const auto& [name, pos] : indexes) {
    SCOPED_TRACE(name);
    auto ndx = ReadBytes(log_ / name);
    ASSERT_EQ(ndx.size(), 7u + 2 * (count + 1));
    EXPECT_EQ(ndx[0], 0xFD);
    EXPECT_EQ(ndx[5] | (ndx[6] << 8), 2 * (count + 1));
    EXPECT_EQ(ndx[7] | ndx[8], 0);
    for (int r = 1; r <= count; ++r)
      ASSERT_EQ(static_cast<int16_t>(ndx[7 + 2 * r] | (ndx[8 + 2 * r] << 8)), At(file, r).Int(pos))
          << "record " << r;
  }

  // Starting again: the last ride is there, and so is the search.
  s = Start(log_);
  s->Send(keys::kF3);
  ASSERT_TRUE(s->WaitUntil([&] { return Span(*s, 4, 10, 16) == "  36.00"; })) << s->ScreenText();
  ASSERT_TRUE(s->WaitUntil([&] { return Span(*s, 2, 27, 38) == Padded("Gravel bike", 12); })) << s->ScreenText();
  EXPECT_EQ(Span(*s, 2, 27, 38), Padded("Gravel bike", 12));
  EXPECT_EQ(FindBike(*s, 2, 3), RidesOfBike(log_, 2, 3));
}

// The same search on a form without the bike's index reads every record and finds the same.
TEST_F(Evening, SearchWithoutTheIndexFindsTheSameRides) {
  const fs::path plain = dir_ / "plain";
  fs::create_directories(plain);
  for (const auto& e : fs::directory_iterator(log_))
    if (e.path().extension() != ".NDX") fs::copy_file(e.path(), plain / e.path().filename());
  // Word 11 of field 2's descriptor (word 51 of the form) off: the bike has no index.
  auto form = ReadBytes(plain / "RIDE.FRM");
  ASSERT_EQ(form[7 + 2 * 51] | (form[8 + 2 * 51] << 8), 1);
  form[7 + 2 * 51] = form[8 + 2 * 51] = 0;
  std::ofstream(plain / "RIDE.FRM", std::ios::binary)
      .write(reinterpret_cast<const char*>(form.data()), static_cast<std::streamsize>(form.size()));

  const auto expected = RidesOfBike(log_, 1, 4);
  auto with = Start(log_);
  EXPECT_EQ(FindBike(*with, 1, 4), expected);
  auto without = Start(plain);
  EXPECT_EQ(FindBike(*without, 1, 4), expected);
  EXPECT_FALSE(fs::exists(plain / "RBIKE.NDX"));
}

// Searching as a new rider does, with Enter and Tab through the fields before the one that
// matters: the fields passed (AM/PM among them) are no criteria, so afternoon rides are found
// by their miles, and the trainer's rides by their route.
TEST_F(Evening, CriteriaTypedWithEnterAndTabOnlyFindEveryMatchingRide) {
  auto s = Start(log_);
  const auto longRides = RidesWhere(log_, [](const Ride& r) { return r.Single(20) >= 20; }, 4);
  ASSERT_EQ(longRides.size(), 4u);
  EXPECT_EQ(FindWithEnterAndTab(*s, 0, ">20\r", 4), longRides);
  s->Send(keys::kF6);
  ASSERT_TRUE(s->WaitForRow(2, kToday));
  // The trainer is route 12 of the sample; its rides are in the afternoon.
  const auto trainer = RidesWhere(log_, [](const Ride& r) { return r.Int(18) == 12; }, 3);
  ASSERT_EQ(trainer.size(), 3u);
  ASSERT_EQ(At(ReadBytes(log_ / "RIDE.DAT"), 17).b[13], 'P');
  EXPECT_EQ(FindWithEnterAndTab(*s, 12, "", 3), trainer);
}

// Ctrl-End on a new ride goes to the last note (the weekday after it is worked out, not
// typed) and the program goes on taking keys.
TEST_F(Evening, CtrlEndGoesToTheLastFieldThatCanBeTyped) {
  auto s = Start(log_);
  ASSERT_TRUE(s->WaitForRow(2, kToday));
  s->Send(keys::kEnter);
  s->Send(keys::kCtrlEnd);
  s->Send("Windy");
  ASSERT_TRUE(s->WaitUntil([&] { return Span(*s, 20, 3, 7) == "Windy"; })) << s->ScreenText();
  s->Send(keys::kCtrlHome);
  s->Send(keys::kTab);
  s->Send(keys::kTab);  // the bike passed by
  s->Send("2");
  ASSERT_TRUE(s->WaitUntil([&] { return Span(*s, 2, 46, 47) == "2 "; })) << s->ScreenText();
}

}  // namespace
