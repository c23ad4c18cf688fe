// Data-file sessions of vltrlog in a pseudo-terminal: browsing, deleting, storing, the
// computed fields of the ride and goals forms and the save question, each on a small
// logbook made for the case.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/harness/pty_session.h"
#include "tests/support/logbook.h"
#include "tests/support/record_bytes.h"

namespace {

namespace fs = std::filesystem;
namespace keys = e2e::keys;
using e2e::PtySession;

using testdir::ReadBytes;


// The characters of row, columns first to last, as the terminal shows them.
std::string Span(const PtySession& s, int row, int first, int last) {
  std::string t;
  for (int c = first; c <= last; ++c) t += s.Cell(row, c).text;
  return t;
}

// A logbook of the installed data only, in a fresh directory.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    testdir::CopyInstalledData(dir_);
  }

  // MISC.DAT of records typed "Type01".., the statuses given ("!" deleted).
  void MiscRecords(const std::string& statuses) {
    std::string all;
    for (size_t i = 0; i < statuses.size(); ++i) {
      char type[32];
      std::snprintf(type, sizeof type, "Type%02d", static_cast<int>(i + 1));
      std::string rec(51, ' ');
      rec[0] = statuses[i];
      rec.replace(1, std::strlen(type), type);
      all += rec;
    }
    std::ofstream(dir_ / "MISC.DAT", std::ios::binary) << all;
  }

  // vltrlog started on the logbook with the File menu open.
  std::unique_ptr<PtySession> Start(const std::string& today = "03-15-1990") {
    e2e::Options o;
    o.program = "vltrlog";
    o.cwd = dir_.string();
    o.env = {{"VLTR_TODAY", today}, {"VLTR_SOUND", "off"}};
    auto s = std::make_unique<PtySession>(o);
    EXPECT_TRUE(s->WaitForText("Miscellaneous"));
    return s;
  }
  // Chooses item n (1-8) of the File menu and waits for the function-key line.
  void Open(PtySession& s, int item) {
    s.Send(keys::kHome);
    for (int i = 1; i < item; ++i) s.Send(keys::kDown);
    s.Send(keys::kEnter);
    ASSERT_TRUE(s.WaitForRow(25, "F1-Help"));
  }
  // The MISC form's ride type field (row 3, columns 20-31) once it shows text.
  ::testing::AssertionResult ShowsType(PtySession& s, const std::string& type) {
    std::string want = type;
    want.resize(12, ' ');
    return s.WaitUntil([&] { return Span(s, 3, 20, 31) == want; }, 5000)
               ? ::testing::AssertionSuccess()
               : ::testing::AssertionFailure() << "row 3 shows [" << Span(s, 3, 20, 31)
                                               << "], not [" << want << "]\n"
                                               << s.ScreenText();
  }
  void Leave(PtySession& s) {
    s.Send(keys::kEsc);
    ASSERT_TRUE(s.WaitForText("Ride Reports"));
  }
  testdir::TempDir temp_;
  const fs::path& dir_ = temp_.path();
};

constexpr int kMisc = 8, kBike = 2, kGoals = 6, kRide = 1;

TEST_F(Session, EmptyFileStartsBlankAndF2StoresRecordOne) {
  auto s = Start();
  Open(*s, kBike);
  EXPECT_TRUE(s->WaitForText("F1-Help"));
  s->Send(keys::kF3);  // still the new blank record
  s->Send("Tourer");
  s->Send(keys::kF2);
  ASSERT_TRUE(s->WaitUntil([&] { return Span(*s, 3, 20, 31) == std::string(12, ' '); }));
  Leave(*s);
  auto bytes = ReadBytes(dir_ / "BIKE.DAT");
  ASSERT_EQ(bytes.size(), 176u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 13), " Tourer      ");
}

TEST_F(Session, TenRecordsBrowseRoundTheNewBlankRecord) {
  MiscRecords("          ");
  auto s = Start();
  Open(*s, kMisc);
  EXPECT_TRUE(ShowsType(*s, ""));
  s->Send(keys::kF3);
  EXPECT_TRUE(ShowsType(*s, "Type10"));
  s->Send(keys::kF4);
  EXPECT_TRUE(ShowsType(*s, ""));
  s->Send(keys::kF4);
  EXPECT_TRUE(ShowsType(*s, "Type01"));
  s->Send(keys::kF3);  // before record 1: the new blank record again
  EXPECT_TRUE(ShowsType(*s, ""));
}

TEST_F(Session, DeletedRecordsArePassedOverBothWays) {
  MiscRecords("   !!     ");
  auto s = Start();
  Open(*s, kMisc);
  for (int i = 0; i < 3; ++i) s->Send(keys::kF4);
  EXPECT_TRUE(ShowsType(*s, "Type03"));
  s->Send(keys::kF4);
  EXPECT_TRUE(ShowsType(*s, "Type06"));
  s->Send(keys::kF3);
  EXPECT_TRUE(ShowsType(*s, "Type03"));
}

TEST_F(Session, DeletingTheLastRecordLetsTheNextNewRecordTakeItsNumber) {
  MiscRecords("          ");
  auto s = Start();
  Open(*s, kMisc);
  s->Send(keys::kF3);
  ASSERT_TRUE(ShowsType(*s, "Type10"));
  s->Send(keys::kF7);
  ASSERT_TRUE(s->WaitForRow(25, "DELETE this Record!  Are you sure? (Y/N)"));
  s->Send("y");
  ASSERT_TRUE(ShowsType(*s, ""));
  s->Send("Fresh");
  s->Send(keys::kF2);
  ASSERT_TRUE(ShowsType(*s, ""));
  s->Send(keys::kF3);
  EXPECT_TRUE(ShowsType(*s, "Fresh"));
  Leave(*s);
  auto bytes = ReadBytes(dir_ / "MISC.DAT");
  ASSERT_EQ(bytes.size(), 10u * 51);
  EXPECT_EQ(std::string(bytes.begin() + 9 * 51, bytes.begin() + 9 * 51 + 7), " Fresh ");
}

TEST_F(Session, AnsweringNoKeepsTheRecordAndF7OnANewFormDeletesNothing) {
  MiscRecords("  ");
  auto s = Start();
  Open(*s, kMisc);
  s->Send(keys::kF7);  // the new blank record: nothing to delete
  ASSERT_TRUE(s->WaitForRow(25, "not stored yet"));
  s->Send(" ");
  ASSERT_TRUE(s->WaitForRow(25, "F1-Help"));
  s->Send(keys::kF4);
  ASSERT_TRUE(ShowsType(*s, "Type01"));
  s->Send(keys::kF7);
  ASSERT_TRUE(s->WaitForRow(25, "Are you sure?"));
  s->Send("n");
  ASSERT_TRUE(s->WaitForRow(25, "F1-Help"));
  EXPECT_TRUE(ShowsType(*s, "Type01"));
  Leave(*s);
  auto bytes = ReadBytes(dir_ / "MISC.DAT");
  ASSERT_EQ(bytes.size(), 2u * 51);
  EXPECT_EQ(bytes[0], ' ');
  EXPECT_EQ(bytes[51], ' ');
}

// Field 1 of a ride is the date, 2 the bike (a choice: Right passes it), 3-5 the time,
// 6 the hour started, 7 AM/PM, 8 the ride type, 9 the grade, 10 the route, 11 the miles.
TEST_F(Session, RideAverageSpeedAndWeekday) {
  auto s = Start();
  Open(*s, kRide);
  ASSERT_TRUE(s->WaitForRow(2, "03-15-1990"));
  for (int part = 0; part < 3; ++part) s->Send(keys::kEnter);  // the date today gave it
  ASSERT_TRUE(s->WaitUntil([&] { return Span(*s, 10, 10, 19) == "-Thursday "; }));
  EXPECT_EQ(Span(*s, 23, 74, 74), "5");
  s->Send(keys::kRight);
  s->Send("2");
  s->Send(keys::kEnter);
  s->Send("30");  // fills the minutes: on to the seconds
  s->Send("0");
  s->Send(keys::kEnter);
  s->Send(keys::kEnter);  // started
  s->Send(keys::kEnter);  // AM/PM
  s->Send(keys::kRight);  // ride type
  s->Send(keys::kEnter);  // grade
  s->Send(keys::kRight);  // route
  s->Send("40");
  s->Send(keys::kEnter);
  EXPECT_TRUE(s->WaitUntil([&] { return Span(*s, 5, 13, 17) == " 16.0"; }))
      << s->ScreenText();
  // A time of 0 gives 0.
  s->Send(keys::kCtrlHome);
  for (int part = 0; part < 3; ++part) s->Send(keys::kEnter);
  s->Send(keys::kRight);
  s->Send("0");
  s->Send(keys::kEnter);
  s->Send("0");
  s->Send(keys::kEnter);
  s->Send("0");
  s->Send(keys::kEnter);
  EXPECT_TRUE(s->WaitUntil([&] { return Span(*s, 5, 13, 17) == "  0.0"; }))
      << s->ScreenText();
}

TEST_F(Session, RideWeekdayOfADateAfter1999) {
  auto s = Start();
  Open(*s, kRide);
  ASSERT_TRUE(s->WaitForRow(2, "03-15-1990"));
  s->Send("06152026");  // typed past the end of the year: the field is left
  ASSERT_TRUE(s->WaitUntil([&] { return Span(*s, 10, 10, 19) == "-Monday   "; }))
      << s->ScreenText();
  EXPECT_EQ(Span(*s, 23, 74, 74), "2");
  s->Send(keys::kF2);
  ASSERT_TRUE(s->WaitForRow(2, "03-15-1990"));
  Leave(*s);
  auto bytes = ReadBytes(dir_ / "RIDE.DAT");
  ASSERT_EQ(bytes.size(), 280u);
  EXPECT_EQ(testdir::RecordBytes{bytes.data()}.Int(279), 2);
}

TEST_F(Session, GoalsTotalsAndEscAnsweredYesStoresAndStays) {
  auto s = Start();
  Open(*s, kGoals);
  s->Send("2026");
  const char* speeds[12] = {"15", "0", "18", "", "", "", "", "", "", "", "", ""};
  for (int m = 0; m < 12; ++m) {
    s->Send("100");
    s->Send(keys::kEnter);
    s->Send(speeds[m]);
    s->Send(keys::kEnter);
  }
  EXPECT_TRUE(s->WaitUntil([&] { return Span(*s, 20, 18, 24) == "  1,200"; }))
      << s->ScreenText();
  EXPECT_TRUE(s->WaitUntil([&] { return Span(*s, 21, 32, 36) == " 16.5"; }))
      << s->ScreenText();
  s->Send(keys::kEsc);
  ASSERT_TRUE(s->WaitForRow(25, "This form has changed!  Do you want to save it now?"));
  s->Send("y");
  // Stored, and still in the session on a new blank form.
  ASSERT_TRUE(s->WaitForRow(25, "Saved.  It is record 1; the form is ready for the next one."));
  ASSERT_TRUE(s->WaitUntil([&] { return Span(*s, 3, 12, 15) == "    "; }));
  EXPECT_TRUE(fs::exists(dir_ / "GOALS.DAT"));
  s->Send(keys::kEsc);  // nothing changed: no question
  ASSERT_TRUE(s->WaitForText("Ride Reports"));
  auto b = ReadBytes(dir_ / "GOALS.DAT");
  ASSERT_EQ(b.size(), 85u);
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 5), "2026");
  const testdir::RecordBytes goal{b.data()};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(goal.Int(6 * m), 100) << "month " << m;
  EXPECT_FLOAT_EQ(goal.Single(8), 15);
  EXPECT_FLOAT_EQ(goal.Single(20), 18);
  EXPECT_FLOAT_EQ(goal.Single(78), 1200);
  EXPECT_FLOAT_EQ(goal.Single(82), 16.5);
}

TEST_F(Session, EscAnsweredNoLeavesWithoutStoringAndEscOnTheQuestionStays) {
  MiscRecords(" ");
  auto s = Start();
  Open(*s, kMisc);
  s->Send(keys::kF4);
  ASSERT_TRUE(ShowsType(*s, "Type01"));
  s->Send("Changed");
  s->Send(keys::kEsc);
  ASSERT_TRUE(s->WaitForRow(25, "Do you want to save it now?"));
  s->Send(keys::kEsc);  // the session goes on
  ASSERT_TRUE(s->WaitForRow(25, "F1-Help"));
  EXPECT_TRUE(ShowsType(*s, "Changed"));
  s->Send(keys::kEsc);
  ASSERT_TRUE(s->WaitForRow(25, "Do you want to save it now?"));
  s->Send("n");
  ASSERT_TRUE(s->WaitForText("Ride Reports"));
  auto b = ReadBytes(dir_ / "MISC.DAT");
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 7), "Type01");
}

}  // namespace
