// The list of rides and the ride's view from the Ride form, in a real terminal: the sample
// logbook with one imported recording kept.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness/pty_session.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace keys = e2e::keys;
using e2e::PtySession;

constexpr const char* kToday = "12-22-2026";

// A left click at a cell of the terminal (1-based), as SGR mouse reports.
std::string Click(int row, int col) {
  const std::string at = std::to_string(col) + ";" + std::to_string(row);
  return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

// How many rows of the terminal show a ride of the list (a date in the list's columns).
int RideRowsShown(const PtySession& s, int left) {
  int n = 0;
  for (int r = 1; r <= s.Rows(); ++r) {
    const std::string row = s.Row(r).substr(static_cast<size_t>(left));
    if (row.size() > 11 && row[3] == '-' && row[6] == '-' && row[1] != ' ') ++n;
  }
  return n;
}
constexpr std::string_view kAltL = "\x1bl", kAltV = "\x1bv";

class RideStudyScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VLTR_TODAY", kToday, 1);
    log_ = dir_.path() / "log";
    const std::string bin = VLTR_BIN_DIR;
    const std::string init = bin + "/vltrlog --init --sample " + log_.string() + " >/dev/null";
    ASSERT_EQ(std::system(init.c_str()), 0);
    const std::string import = "cd " + log_.string() + " && TZ=UTC " + bin + "/vltrlog --import --quiet " +
                               VLTR_SOURCE_DIR + "/tests/import/data/Edge810-Vector-2013-08-16-15-35-10.fit >/dev/null";
    ASSERT_EQ(std::system(import.c_str()), 0);
  }

  std::unique_ptr<PtySession> RideForm(int rows = 25, int cols = 80, const char* image = nullptr) {
    e2e::Options o;
    o.rows = rows;
    o.cols = cols;
    o.program = "vltrlog";
    o.cwd = log_.string();
    o.env = {{"VLTR_TODAY", kToday}, {"VLTR_SOUND", "off"}, {"TZ", "UTC"}};
    if (image) o.env["VLTR_IMAGE"] = image;
    auto s = std::make_unique<PtySession>(o);
    EXPECT_TRUE(s->WaitForText("Miscellaneous"));
    s->Send(keys::kHome);
    s->Send(keys::kEnter);  // Ride File
    // A larger terminal shows the screen in its middle.
    EXPECT_TRUE(s->WaitForText("AltL-List"));
    EXPECT_TRUE(s->WaitForText("Ride Log"));
    return s;
  }

  testdir::TempDir dir_{false};
  fs::path log_;
};

TEST_F(RideStudyScreens, TheListJumpsToADayAndShowsTheRideChosenInTheForm) {
  auto s = RideForm();
  s->Send(kAltL);
  ASSERT_TRUE(s->WaitForText("Rides, newest first"));
  // Newest first, each with its load and how it was worked out; the recording marked.
  EXPECT_NE(s->Row(3).find("12-2"), std::string::npos) << s->ScreenText();
  EXPECT_TRUE(s->WaitForRow(24, "Load from P power"));
  s->Send("08-16-2013");
  ASSERT_TRUE(s->WaitForRow(1, "date: 08-16-2013"));
  s->Send(keys::kEnter);
  // The ride of that day is chosen: the highlighted row, the only one with a recording.
  ASSERT_TRUE(s->WaitUntil([&] {
    for (int r = 3; r <= 23; ++r)
      if (s->Row(r).find("08-16-2013") != std::string::npos)
        return s->Row(r).find("P ") != std::string::npos && s->Row(r).find('*') != std::string::npos;
    return false;
  })) << s->ScreenText();
  s->Send(keys::kEnter);
  ASSERT_TRUE(s->WaitForRow(2, "08-16-2013")) << s->ScreenText();
  EXPECT_TRUE(s->WaitForRow(25, "AltL-List"));

  // Its view: the recording's figures and laps.
  s->Send(kAltV);
  ASSERT_TRUE(s->WaitForText("Normalized power 301 W"));
  EXPECT_TRUE(s->WaitForText("Lap     Time   Miles"));
  EXPECT_TRUE(s->WaitForText("from power"));
  s->Send(keys::kEnd);  // on to the map
  ASSERT_TRUE(s->WaitForText("Map, north up"));
  s->Send(keys::kEsc);
  ASSERT_TRUE(s->WaitForRow(1, "Ride Log"));
  EXPECT_TRUE(s->WaitForRow(2, "08-16-2013"));

  // Esc in the list leaves the form on the ride it showed.
  s->Send(kAltL);
  ASSERT_TRUE(s->WaitForText("Rides, newest first"));
  s->Send(keys::kHome);
  s->Send(keys::kEsc);
  ASSERT_TRUE(s->WaitForRow(1, "Ride Log"));
  EXPECT_TRUE(s->WaitForRow(2, "08-16-2013"));
}

TEST_F(RideStudyScreens, ARideWithoutARecordingSaysSoAndTakesItsLoadFromItsFields) {
  auto s = RideForm();
  s->Send(keys::kF3);  // the imported ride, the last record
  ASSERT_TRUE(s->WaitForRow(2, "08-16-2013"));
  s->Send(keys::kF3);  // the last ride of the sample
  ASSERT_TRUE(s->WaitForTextGone("08-16-2013"));
  s->Send(kAltV);
  ASSERT_TRUE(s->WaitForText("No recording is kept for this ride")) << s->ScreenText();
  EXPECT_TRUE(s->WaitForText("Load "));
  s->Send(keys::kEsc);
  ASSERT_TRUE(s->WaitForRow(1, "Ride Log"));
  // A new form, not stored yet, has no view.
  s->Send(keys::kF6);
  s->Send(kAltV);
  EXPECT_TRUE(s->WaitForRow(25, "not stored yet"));
}

// The threshold power changed in the Personal file holds from today; the older rides keep the
// one before.
TEST_F(RideStudyScreens, AThresholdChangedInThePersonalFileKeepsItsDay) {
  e2e::Options o;
  o.program = "vltrlog";
  o.cwd = log_.string();
  o.env = {{"VLTR_TODAY", kToday}, {"VLTR_SOUND", "off"}};
  auto s = std::make_unique<PtySession>(o);
  ASSERT_TRUE(s->WaitForText("Miscellaneous"));
  s->Send(keys::kHome);
  for (int i = 0; i < 6; ++i) s->Send(keys::kDown);
  s->Send(keys::kEnter);  // Personal File
  ASSERT_TRUE(s->WaitForText("Threshold W"));
  for (int i = 0; i < 12; ++i) s->Send(keys::kTab);  // on to the threshold power
  s->Send("260");
  s->Send(keys::kF2);
  ASSERT_TRUE(s->WaitForRow(25, "Saved"));
  EXPECT_EQ(testdir::ReadFile(log_ / "THRESHLD.TXT"), "01-01-1900 245 168\r\n12-22-2026 260 168\r\n");
}

TEST_F(RideStudyScreens, ALargerTerminalShowsTheWholeListAndView) {
  auto s = RideForm(40, 120);
  s->Send(kAltL);
  ASSERT_TRUE(s->WaitForText("Rides, newest first"));
  EXPECT_TRUE(s->WaitForText("Load from P power"));
  EXPECT_TRUE(s->WaitForText("Esc: back"));
  s->Send(keys::kEnd);  // the oldest: the imported ride of 2013
  s->Send(keys::kEnter);
  ASSERT_TRUE(s->WaitForText("08-16-2013"));
  s->Send(kAltV);
  ASSERT_TRUE(s->WaitForText("Normalized power 301 W"));
  s->Send(keys::kEsc);
  EXPECT_TRUE(s->WaitForText("AltL-List"));
}

// The sixel images of bytes: each one's size from its raster attributes.
std::vector<std::pair<int, int>> SixelSizes(const std::string& bytes) {
  std::vector<std::pair<int, int>> sizes;
  for (size_t p = bytes.find("\x1bP"); p != std::string::npos; p = bytes.find("\x1bP", p + 1)) {
    int w = 0, h = 0;
    const size_t raster = bytes.find("\"1;1;", p);
    if (raster != std::string::npos && std::sscanf(bytes.c_str() + raster, "\"1;1;%d;%d", &w, &h) == 2)
      sizes.emplace_back(w, h);
    else
      sizes.emplace_back(0, 0);
  }
  return sizes;
}

// Where the terminal shows sixel images, the profiles and the map are one image each, over
// the view's rows; leaving a picture gives back the text screen exactly.
TEST_F(RideStudyScreens, TheProfilesAndTheMapAreImagesOnASixelTerminal) {
  auto s = RideForm(25, 80, "sixel");
  s->Send(keys::kF3);  // the imported ride, the last record
  ASSERT_TRUE(s->WaitForRow(2, "08-16-2013"));
  ASSERT_TRUE(s->WaitForRow(23, "Weekday number (6)"));  // the record's lowest row, drawn last
  const std::string form = s->ScreenText();
  s->Send(kAltV);
  ASSERT_TRUE(s->WaitForText("Normalized power 301 W"));
  ASSERT_TRUE(s->WaitForRow(25, "Tab: profiles, map"));  // the view's last row, drawn last
  const std::string view = s->ScreenText();
  EXPECT_EQ(view.find("Map, north up"), std::string::npos) << "the map is a picture, not text";
  EXPECT_TRUE(SixelSizes(s->Output()).empty());

  // A picture is whole once its sequence is ended; the text comes back as the view.
  const auto pictureEnded = [&] {
    const std::string& out = s->Output();
    return out.find("\x1b\\", out.rfind("\x1bP")) != std::string::npos;
  };
  const auto viewBack = [&] { return s->ScreenText() == view; };
  struct Step {
    std::string_view key;
    size_t images;  // sent so far
    std::function<bool()> shown;
  } steps[] = {{keys::kTab, 1, pictureEnded}, {keys::kPgDn, 2, pictureEnded}, {keys::kTab, 2, viewBack}};
  for (const Step& step : steps) {
    s->Send(step.key);
    ASSERT_TRUE(s->WaitUntil([&] { return SixelSizes(s->Output()).size() == step.images; })) << step.images;
    ASSERT_TRUE(s->WaitUntil(step.shown)) << step.images;
  }
  // One picture of the profiles, one of the map, each the width of the screen and its rows
  // 2 to 24 (480 pixels of 25 rows).
  EXPECT_EQ(SixelSizes(s->Output()), (std::vector<std::pair<int, int>>{{640, 441}, {640, 441}}));
  // Tab from the map turns back to the text, drawn again in full.
  EXPECT_EQ(s->ScreenText(), view);
  // Esc from a picture takes it off and gives the form back as it was.
  s->Send(keys::kTab);
  ASSERT_TRUE(s->WaitUntil([&] { return SixelSizes(s->Output()).size() == 3; }));
  s->Send(keys::kEsc);
  ASSERT_TRUE(s->WaitForRow(25, "AltL-List"));  // the form is drawn again in full, this row last
  EXPECT_EQ(s->ScreenText(), form);
  const std::string& out = s->Output();
  EXPECT_GT(out.rfind("\x1b[2J"), out.rfind("\x1bP")) << "the last picture is taken off";
}

// A plain terminal (or VLTR_IMAGE=text) keeps the text view: half-block profiles and map.
TEST_F(RideStudyScreens, TheTextViewStaysUnderTextImages) {
  auto s = RideForm(25, 80, "text");
  s->Send(keys::kF3);
  ASSERT_TRUE(s->WaitForRow(2, "08-16-2013"));
  s->Send(kAltV);
  ASSERT_TRUE(s->WaitForText("Normalized power 301 W"));
  EXPECT_TRUE(s->WaitForRow(25, "Esc: back to the Ride form"));
  s->Send(keys::kTab);  // no picture pages
  s->Send(keys::kEnd);
  ASSERT_TRUE(s->WaitForText("Map, north up"));
  const std::string screen = s->ScreenText();
  EXPECT_TRUE(screen.find("\u2580") != std::string::npos || screen.find("\u2584") != std::string::npos) << screen;
  EXPECT_TRUE(SixelSizes(s->Output()).empty());
}

// vltrlog --ride DATE --png FILE: the profiles above the map in one picture, written as every
// output is, never onto a file of the logbook.
TEST_F(RideStudyScreens, TheRidesPicturesGoToAPngButNeverOntoTheLogbook) {
  const std::string rides = testdir::ReadFile(log_ / "RIDE.DAT");
  struct Case {
    const char* file;
    int status;
  } cases[] = {{"ride.png", 0}, {"RIDE.DAT", 1}, {"ride.dat", 1}};
  for (const Case& c : cases) {
    const std::string cmd = "cd " + log_.string() + " && TZ=UTC " + VLTR_BIN_DIR + "/vltrlog --ride 08-16-2013 --png " +
                            c.file + " >/dev/null 2>err.txt";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << c.file;
  }
  EXPECT_EQ(testdir::ReadFile(log_ / "RIDE.DAT"), rides);
  EXPECT_NE(testdir::ReadFile(log_ / "err.txt").find("one of the logbook's own files"), std::string::npos)
      << testdir::ReadFile(log_ / "err.txt");
  // The PNG's own header: its width and height, big-endian, after the signature.
  const std::string png = testdir::ReadFile(log_ / "ride.png");
  ASSERT_GT(png.size(), 24u);
  auto word = [&](size_t at) {
    return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) | (uint8_t(png[at + 2]) << 8) | uint8_t(png[at + 3]);
  };
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(word(16), 640u);
  EXPECT_EQ(word(20), 2u * 441u);
}

TEST_F(RideStudyScreens, TheListTakesEveryRowOfTheTerminalAndGivesTheFormBack) {
  struct Case {
    int rows, cols, rides;  // rides shown: every row but the heading's two and the last two
  } cases[] = {{25, 80, 21}, {40, 120, 36}, {40, 80, 36}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    auto s = RideForm(c.rows, c.cols);
    // The form is back once its key line is, and the list's own below it is cleared (drawn last).
    const int top = (c.rows - 25) / 2;
    const auto formBack = [&] {
      return s->Row(top + 25).find("AltL-List") != std::string::npos &&
             s->Row(c.rows).find("Esc: back") == std::string::npos;
    };
    // The form as the session shows it after a list (its worked-out fields filled in).
    s->Send(kAltL);
    ASSERT_TRUE(s->WaitForText("Rides, newest first"));
    s->Send(keys::kEsc);
    ASSERT_TRUE(s->WaitForTextGone("Rides, newest first"));
    ASSERT_TRUE(s->WaitUntil(formBack));
    const std::string form = s->ScreenText();
    s->Send(kAltL);
    ASSERT_TRUE(s->WaitForRow(c.rows, "Esc: back"));
    EXPECT_TRUE(s->WaitForRow(c.rows - 1, "Load from P power"));
    EXPECT_EQ(RideRowsShown(*s, (c.cols - 80) / 2), c.rides) << s->ScreenText();
    s->Send(keys::kEsc);
    ASSERT_TRUE(s->WaitForTextGone("Rides, newest first"));
    ASSERT_TRUE(s->WaitUntil(formBack));
    EXPECT_EQ(s->ScreenText(), form);
  }
}

TEST_F(RideStudyScreens, TheTallListFollowsTheTerminalsSizeAndTakesClicksOnItsRows) {
  auto s = RideForm(40, 120);
  s->Send(kAltL);
  ASSERT_TRUE(s->WaitForRow(40, "Esc: back"));
  s->Resize(30, 120);
  ASSERT_TRUE(s->WaitForRow(30, "Esc: back"));
  EXPECT_TRUE(s->WaitForRow(29, "Load from P power"));
  EXPECT_EQ(RideRowsShown(*s, 20), 26);
  s->Resize(44, 100);
  ASSERT_TRUE(s->WaitForRow(44, "Esc: back"));
  EXPECT_EQ(RideRowsShown(*s, 10), 40);
  // The ride on row 35, below where an 80 x 25 screen ends: a click moves the bar there, a
  // second click shows it in the form.
  const std::string date = s->Row(35).substr(11, 10);
  s->Send(Click(35, 20));
  ASSERT_TRUE(s->WaitUntil([&] { return s->Cell(35, 20).Attr() != s->Cell(36, 20).Attr(); }));
  s->Send(Click(35, 20));
  ASSERT_TRUE(s->WaitForTextGone("Rides, newest first"));
  EXPECT_TRUE(s->WaitForText("Date   " + date)) << date;
}

}  // namespace
