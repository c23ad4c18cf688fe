// Every installed report run through vlrpt on the sample logbook, to a file, and checked
// against what the sample's record files give, worked out here from their bytes: the
// number of lines, their order, the group and report totals. Skipped while vlrpt is not
// built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "services/calendar.h"
#include "services/text.h"
#include "tests/e2e/menu_support.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using menu_e2e::Folders;
using menu_e2e::Outcome;
using menu_e2e::RunCommand;

const std::string kVlrpt = std::string(VLTR_BIN_DIR) + "/vlrpt";
const char* kToday = "VLTR_TODAY=06-15-2026";

// ---- the sample's records, read by their byte positions (1-based, status byte first) ----

struct Bytes {
  std::string b;
  int Int(int pos) const {
    return static_cast<int16_t>(static_cast<uint8_t>(b[pos - 1]) | (static_cast<uint8_t>(b[pos]) << 8));
  }
  double Single(int pos) const {
    float v;
    std::memcpy(&v, b.data() + pos - 1, 4);
    return v;
  }
  std::string Text(int pos, int n) const { return b.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(n)); }
};

std::vector<Bytes> Records(const fs::path& file, size_t length) {
  const std::string all = testdir::ReadFile(file);
  std::vector<Bytes> out;
  for (size_t at = 0; at + length <= all.size(); at += length)
    if (all[at] != '!') out.push_back({all.substr(at, length)});
  return out;
}

struct Ride {
  int date, bike, type, route, weekday, intCount, intLen, avgHr, maxHr, drafting, avgPower,
      maxPower, kJoules, minutes, z1, z2, z3, position;
  char grade;
  double miles, speed, maxSpeed;
};

std::vector<Ride> Rides(const fs::path& book) {
  std::vector<Ride> rides;
  for (const Bytes& r : Records(book / "RIDE.DAT", 280)) {
    Ride x{};
    x.date = r.Int(2);
    x.bike = r.Int(4);
    x.minutes = r.Int(6) * 60 + r.Int(8);
    x.type = r.Int(15);
    x.grade = r.b[16];
    x.route = r.Int(18);
    x.miles = r.Single(20);
    x.speed = r.Single(29);
    x.intCount = r.Int(45);
    x.intLen = r.Int(47);
    x.maxHr = r.Int(49);
    x.avgHr = r.Int(51);
    x.z1 = r.Int(53) * 60 + r.Int(55);
    x.z2 = r.Int(59) * 60 + r.Int(61);
    x.z3 = r.Int(65) * 60 + r.Int(67);
    x.position = r.Int(71);
    x.drafting = r.Int(73);
    x.maxSpeed = r.Single(77);
    x.kJoules = r.Int(123);
    x.maxPower = r.Int(125);
    x.avgPower = r.Int(127);
    x.weekday = r.Int(279);
    rides.push_back(x);
  }
  return rides;
}

std::string Date(int serial) { return services::SerialToDate(static_cast<services::DaySerial>(serial)); }

// A number as the reports print it: rounded half up, thousands separated.
std::string Number(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const long long n = static_cast<long long>(std::floor(std::fabs(v) * scale + 0.5));
  std::string whole = std::to_string(n / static_cast<long long>(scale));
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), ",");
  std::string out = (v < 0 ? "-" : "") + whole;
  if (decimals > 0) {
    std::string frac = std::to_string(n % static_cast<long long>(scale));
    out += "." + std::string(static_cast<size_t>(decimals) - frac.size(), '0') + frac;
  }
  return out;
}

// ---- running a report ----

struct Output {
  Outcome outcome;
  std::vector<menu_e2e::Screen> screens;
  std::vector<std::string> lines;  // CR LF lines, form feeds taken out
  int formFeeds = 0;
  std::string bytes;
};

class InstalledReports : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    book_ = new fs::path(Folders().Folder("sample-reports"));
    const Outcome init = RunCommand(menu_e2e::kVltrlog, {"--init", "--sample", book_->string()}, "", {kToday});
    ASSERT_EQ(init.status, 0) << init.err;
    rides_ = new std::vector<Ride>(Rides(*book_));
  }
  static void TearDownTestSuite() {
    delete book_;
    delete rides_;
  }
  void SetUp() override {
    if (!fs::exists(kVlrpt)) GTEST_SKIP() << "vlrpt is not built yet: " << kVlrpt;
    ASSERT_GT(rides_->size(), 300u);
  }

  // Runs vlrpt KEY with the destination "File:" and the given further keys (a criteria
  // form's). The script ends there: a key typed ahead would be taken by the search and
  // print loops, which look for Esc, so the run ends waiting at the exit prompt.
  static Output Run(const std::string& key, const std::string& more = "") {
    static int n = 0;
    const std::string name = "report" + std::to_string(++n) + ".txt";
    const fs::path dump = Folders().Folder("dumps") / (name + ".screens");
    const std::string keys = "Enter \"" + name + "\" Enter " + more;
    Output o;
    o.outcome = RunCommand(kVlrpt, {key}, book_->string(),
                           {"VLTR_KEYS=" + keys, "VLTR_SCREEN_DUMP=" + dump.string(), kToday});
    o.screens = menu_e2e::ReadDump(dump);
    o.bytes = testdir::ReadFile(*book_ / name);
    std::string text;
    for (char c : o.bytes) {
      if (c == '\f') ++o.formFeeds;
      else text += c;
    }
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find("\r\n", at);
      if (end == std::string::npos) end = text.size();
      o.lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return o;
  }

  static const std::vector<Ride>& AllRides() { return *rides_; }
  static std::vector<Ride> RidesWhere(const std::function<bool(const Ride&)>& keep) {
    std::vector<Ride> out;
    for (const Ride& r : *rides_)
      if (keep(r)) out.push_back(r);
    return out;
  }
  static const fs::path& Book() { return *book_; }

 private:
  static inline fs::path* book_ = nullptr;
  static inline std::vector<Ride>* rides_ = nullptr;
};

const std::regex kDateRe("[0-1][0-9]-[0-3][0-9]-[12][0-9]{3}");

// The data lines of a ride report: the lines that hold a ride's date (not the header's).
std::vector<std::string> DataLines(const Output& o) {
  std::vector<std::string> out;
  for (const std::string& l : o.lines)
    if (std::regex_search(l, kDateRe) && l.rfind("Printed", 0) != 0 && l.rfind("Rides from", 0) != 0)
      out.push_back(l);
  return out;
}

// Line i and the lines that continue it: a totals text whose figures go on below (they
// begin with blanks and hold no words), joined by a blank.
std::string Continued(const Output& o, size_t i) {
  std::string joined = o.lines.at(i);
  for (size_t k = i + 1; k < o.lines.size(); ++k) {
    const std::string& l = o.lines[k];
    if (l.rfind("          ", 0) != 0 || l.find_first_of("0123456789") == std::string::npos ||
        std::any_of(l.begin(), l.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
      break;
    joined += " " + l;
  }
  return joined;
}

// The lines that start with the label, each with the lines that continue it.
std::vector<std::string> LinesStarting(const Output& o, const std::string& label) {
  std::vector<std::string> out;
  for (size_t i = 0; i < o.lines.size(); ++i)
    if (o.lines[i].rfind(label, 0) == 0) out.push_back(Continued(o, i));
  return out;
}

std::string Sums(double miles, long minutes, double speeds, size_t n) {
  return Number(miles, 2) + " " + Number(static_cast<double>(minutes), 0) + " " +
         Number(n ? speeds / static_cast<double>(n) : 0, 1);
}

std::string SumsOf(const std::vector<Ride>& rides) {
  double miles = 0, speeds = 0;
  long minutes = 0;
  for (const Ride& r : rides) miles += r.miles, minutes += r.minutes, speeds += r.speed;
  return Sums(miles, minutes, speeds, rides.size());
}

// The words of a line joined by one blank each: a line without its column spacing.
std::string Squeezed(const std::string& line) {
  std::string out;
  for (const std::string& w : services::SplitWords(line)) out += (out.empty() ? "" : " ") + w;
  return out;
}

// The last n words of a line, joined by one blank.
std::string Tail(const std::string& line, size_t n) {
  auto w = services::SplitWords(line);
  if (w.size() < n) return "(" + line + ")";
  std::string out;
  for (size_t i = w.size() - n; i < w.size(); ++i) out += (out.empty() ? "" : " ") + w[i];
  return out;
}

const std::string kExitPrompt = "    Press [Esc] to return to the shell.  Press any other key to run VLTRLOG.";

void ExpectCleanRun(const Output& o) {
  EXPECT_EQ(o.outcome.status, 3) << o.outcome.err;
  ASSERT_FALSE(o.screens.empty());
  EXPECT_EQ(o.screens.back().at(24).substr(0, kExitPrompt.size()), kExitPrompt);
  ASSERT_FALSE(o.lines.empty()) << "nothing was written";
  EXPECT_GE(o.formFeeds, 1);
  for (const std::string& l : o.lines) EXPECT_LE(l.size(), 80u) << l;
}

// The page header: the owner's name from SYSTEM.DAT, the title, the date printed.
void ExpectHeader(const Output& o, const std::string& title) {
  ASSERT_GE(o.lines.size(), 2u);
  EXPECT_EQ(o.lines[0].substr(0, 12), "Jordan Avery");
  EXPECT_NE(o.lines[0].find(title), std::string::npos) << o.lines[0];
  EXPECT_NE(o.lines[0].find("Page  1"), std::string::npos) << o.lines[0];
  EXPECT_EQ(o.lines[1].substr(0, 18), "Printed 06-15-2026");
}

// The dates of the data lines, from the given column (1-based).
std::vector<std::string> DatesAt(const std::vector<std::string>& lines, size_t col) {
  std::vector<std::string> d;
  for (const std::string& l : lines) d.push_back(l.substr(col - 1, 10));
  return d;
}

std::vector<std::string> SortedDates(std::vector<Ride> rides) {
  std::stable_sort(rides.begin(), rides.end(), [](const Ride& a, const Ride& b) { return a.date < b.date; });
  std::vector<std::string> d;
  for (const Ride& r : rides) d.push_back(Date(r.date));
  return d;
}

TEST_F(InstalledReports, QuickListHasEveryRideByDateWithTotals) {
  const Output o = Run("RIDEQUIK");
  ExpectCleanRun(o);
  ExpectHeader(o, "Quick List of Rides");
  const auto data = DataLines(o);
  ASSERT_EQ(data.size(), AllRides().size());
  EXPECT_EQ(DatesAt(data, 1), SortedDates(AllRides()));
  // The weekday digit stands under "Day".
  std::map<int, int> weekdayOf;
  for (const Ride& r : AllRides()) weekdayOf[r.date] = r.weekday;
  const int first = services::DateToSerial(data.front().substr(0, 10));
  EXPECT_EQ(data.front().substr(12, 1), std::to_string(weekdayOf[first]));
  const auto total = LinesStarting(o, "All rides");
  ASSERT_EQ(total.size(), 1u);
  EXPECT_EQ(Tail(total[0], 3), SumsOf(AllRides()));
  // 391 rides on 54 body lines a page.
  EXPECT_GE(o.formFeeds, static_cast<int>(AllRides().size() / 54));
}

TEST_F(InstalledReports, ByDateTakesTheDaysOfItsCriteriaForm) {
  // Typed as a rider types them: each day, then Enter.
  const Output o = Run("RIDEDATE", "\"03-01-2026\" Enter \"03-31-2026\" Enter F2");
  ExpectCleanRun(o);
  ExpectHeader(o, "Rides by Date");
  const int from = services::DateToSerial("03-01-2026"), to = services::DateToSerial("03-31-2026");
  const auto march = RidesWhere([&](const Ride& r) { return r.date >= from && r.date <= to; });
  ASSERT_GT(march.size(), 10u);
  const auto data = DataLines(o);
  EXPECT_EQ(DatesAt(data, 1), SortedDates(march));
  EXPECT_EQ(Tail(LinesStarting(o, "All rides").at(0), 3), SumsOf(march));
  EXPECT_EQ(LinesStarting(o, "Rides from 03-01-2026 to 03-31-2026").size(), static_cast<size_t>(o.formFeeds));

  // An empty last day leaves the end open.
  const Output open = Run("RIDEDATE", "\"06-01-2026\" Enter F2");
  ExpectCleanRun(open);
  const int june = services::DateToSerial("06-01-2026");
  const auto since = RidesWhere([&](const Ride& r) { return r.date >= june; });
  ASSERT_GT(since.size(), 3u);
  EXPECT_EQ(DatesAt(DataLines(open), 1), SortedDates(since));
}

TEST_F(InstalledReports, ByDateTakesDatesAsTheRideFormDoes) {
  const int from = services::DateToSerial("03-01-2026"), to = services::DateToSerial("03-31-2026");
  const auto march = RidesWhere([&](const Ride& r) { return r.date >= from && r.date <= to; });
  struct Case {
    const char* what;
    const char* keys;
    const char* told;  // on row 25 of the first screen
  } cases[] = {
      {"digits alone, as the ride form takes them", "\"03012026\" \"03312026\" F2", nullptr},
      {"two-digit years and slashes", "\"3/1/26\" Enter \"03-31-26\" Enter F2", nullptr},
      // A day that is no date is refused on row 25 when it is left; typed again over it,
      // the report runs.
      {"a refused day retyped", "\"02-30-2026\" Snap \"03-01-2026\" Enter \"03-31-2026\" Enter F2",
       "02-30-2026 is not a date.  Type it again, or Esc to abandon the report."},
      // A first day after the last is told at F2 and the cursor goes to the first; Ctrl-Home
      // keeps it there.
      {"a first day after the last", "\"03312026\" \"03012026\" F2 Snap C-Home \"03012026\" \"03312026\" F2",
       "03-31-2026 is after 03-01-2026: no day lies between.  Type it again, or Esc."},
      {"Ctrl-Home from the last day", "\"04012026\" C-Home \"03012026\" \"03312026\" F2", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Output o = Run("RIDEDATE", c.keys);
    ExpectCleanRun(o);
    EXPECT_EQ(DatesAt(DataLines(o), 1), SortedDates(march));
    // The heading shows the dates as read, not as typed.
    EXPECT_EQ(LinesStarting(o, "Rides from 03-01-2026 to 03-31-2026").size(), static_cast<size_t>(o.formFeeds));
    if (c.told) {
      ASSERT_GE(o.screens.size(), 2u);
      EXPECT_NE(o.screens[0].at(24).find(c.told), std::string::npos) << o.screens[0].at(24);
    }
  }
}

TEST_F(InstalledReports, AReportOnALogbookWithoutRidesIsEmpty) {
  const fs::path empty = Folders().Folder("empty-logbook");
  const Outcome init = RunCommand(menu_e2e::kVltrlog, {"--init", empty.string()}, "", {kToday});
  ASSERT_EQ(init.status, 0) << init.err;
  fs::remove(empty / "RIDE.DAT");  // a record file not made yet, its form there
  const Outcome o = RunCommand(kVlrpt, {"RIDEQUIK"}, empty.string(),
                               {"VLTR_KEYS=Enter \"quick.txt\" Enter", kToday});
  EXPECT_EQ(o.status, 3) << o.err;
  const std::string text = testdir::ReadFile(empty / "quick.txt");
  EXPECT_NE(text.find("Quick List of Rides"), std::string::npos) << text;
  EXPECT_NE(text.find("All rides"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(empty / "RIDE.DAT"));
}

// The grouped ride reports: one group per value in the order of the stored values, each
// with its own totals, and the totals of all rides at the end.
TEST_F(InstalledReports, GroupedReportsTotalEachGroup) {
  struct Case {
    const char* key;
    const char* title;
    const char* label;
    std::function<int(const Ride&)> group;
  };
  const Case cases[] = {
      {"RIDETYPE", "Rides by Type of Ride", "  Type totals", [](const Ride& r) { return r.type; }},
      {"RIDEBIKE", "Rides by Bike", "  Bike totals", [](const Ride& r) { return r.bike; }},
      {"RIDEGRAD", "Rides by Grade", "  Grade totals", [](const Ride& r) { return static_cast<int>(r.grade); }},
      {"RIDEROUT", "Rides by Route", "  Route totals", [](const Ride& r) { return r.route; }},
      {"RIDERPOS", "Rides by Riding Position", "  Position totals", [](const Ride& r) { return r.position; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const Output o = Run(c.key);
    ExpectCleanRun(o);
    ExpectHeader(o, c.title);
    std::map<int, std::vector<Ride>> groups;
    for (const Ride& r : AllRides()) groups[c.group(r)].push_back(r);
    ASSERT_GT(groups.size(), 1u);
    std::vector<std::string> expected, printed;
    std::vector<std::string> dates;
    for (const auto& [value, rides] : groups) {
      expected.push_back(SumsOf(rides));
      for (const std::string& d : SortedDates(rides)) dates.push_back(d);
    }
    for (const std::string& l : LinesStarting(o, c.label)) printed.push_back(Tail(l, 3));
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(DatesAt(DataLines(o), 1), dates);
    ASSERT_EQ(LinesStarting(o, "All rides").size(), 1u);
    EXPECT_EQ(Tail(LinesStarting(o, "All rides")[0], 3), SumsOf(AllRides()));
  }
}

// The ranked reports: the rides that have the value, the largest first.
TEST_F(InstalledReports, RankedReportsPutTheLargestFirst) {
  struct Case {
    const char* key;
    const char* title;
    std::function<bool(const Ride&)> has;
    std::function<double(const Ride&)> value;
    int decimals;
    size_t dateColumn;  // where the date stands in a data line
  };
  const Case cases[] = {
      {"RIDESPED", "Rides by Average Speed", [](const Ride& r) { return r.speed >= 0.01 - 1e-6; },
       [](const Ride& r) { return r.speed; }, 1, 7},
      {"RIDEMILE", "Rides by Mileage", [](const Ride& r) { return r.miles >= 0.01 - 1e-9; },
       [](const Ride& r) { return r.miles; }, 2, 10},
      {"RIDEPOWR", "Rides by Average Power", [](const Ride& r) { return r.avgPower >= 1; },
       [](const Ride& r) { return r.avgPower; }, 0, 21},
      {"RIDEDRFT", "Rides by % Drafting", [](const Ride& r) { return r.drafting >= 1; },
       [](const Ride& r) { return r.drafting; }, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const Output o = Run(c.key);
    ExpectCleanRun(o);
    ExpectHeader(o, c.title);
    auto rides = RidesWhere(c.has);
    ASSERT_GT(rides.size(), 10u);
    // Largest first; equal values by date.
    std::stable_sort(rides.begin(), rides.end(), [&](const Ride& a, const Ride& b) {
      const double va = c.value(a), vb = c.value(b);
      return va != vb ? va > vb : a.date < b.date;
    });
    const auto data = DataLines(o);
    ASSERT_EQ(data.size(), rides.size());
    std::vector<std::string> values, expected;
    for (size_t i = 0; i < data.size(); ++i) {
      values.push_back(services::SplitWords(data[i]).at(0));
      expected.push_back(Number(c.value(rides[i]), c.decimals));
    }
    EXPECT_EQ(values, expected);
    EXPECT_EQ(DatesAt(data, c.dateColumn).front(), Date(rides.front().date));
  }
}

// A ride without an average speed (an imported indoor ride: no distance) is not the
// slowest ride of the log, and does not pull down the average of the others.
TEST_F(InstalledReports, RidesBySpeedLeaveOutRidesWithoutASpeed) {
  const fs::path book = Folders().Folder("sample-indoor");
  ASSERT_EQ(RunCommand(menu_e2e::kVltrlog, {"--init", "--sample", book.string()}, "", {kToday}).status, 0);
  double speeds = 0;
  const std::vector<Ride> sample = Rides(book);
  for (const Ride& r : sample) speeds += r.speed;
  const std::string average = Number(speeds / static_cast<double>(sample.size()), 1);
  std::string rides = testdir::ReadFile(book / "RIDE.DAT");
  std::string indoor = rides.substr(0, 280);
  const float none = 0;
  std::memcpy(indoor.data() + 19, &none, 4);  // miles
  std::memcpy(indoor.data() + 28, &none, 4);  // average speed
  testdir::WriteFile(book / "RIDE.DAT", rides + indoor);
  const Outcome run = RunCommand(kVlrpt, {"RIDESPED"}, book.string(), {"VLTR_KEYS=Enter \"speed.txt\" Enter", kToday});
  EXPECT_EQ(run.status, 3) << run.err;
  const std::string text = testdir::ReadFile(book / "speed.txt");
  size_t lines = 0;
  for (size_t at = text.find("\r\n "); at != std::string::npos; at = text.find("\r\n ", at + 2))
    if (text.compare(at + 2, 5, "  0.0") == 0) ++lines;
  EXPECT_EQ(lines, 0u) << "a ride of 0.0 mph is listed";
  EXPECT_NE(text.find("\r\n " + average + " "), std::string::npos) << "the average of the sample's " << average;
}

TEST_F(InstalledReports, IntervalsCountsAndMinutes) {
  const Output o = Run("RIDEINIT");
  ExpectCleanRun(o);
  ExpectHeader(o, "Rides with Intervals");
  const auto rides = RidesWhere([](const Ride& r) { return r.intCount >= 1; });
  ASSERT_GT(rides.size(), 10u);
  EXPECT_EQ(DatesAt(DataLines(o), 1), SortedDates(rides));
  long count = 0;
  double minutes = 0, miles = 0, speeds = 0;
  for (const Ride& r : rides) {
    count += r.intCount;
    minutes += r.intLen / 60.0 * r.intCount;
    miles += r.miles;
    speeds += r.speed;
  }
  const auto totals = Continued(o, static_cast<size_t>(std::find(o.lines.begin(), o.lines.end(), "All rides:") - o.lines.begin()) + 2);
  EXPECT_EQ(services::SplitWords(totals), (std::vector<std::string>{Number(count, 0), Number(minutes, 0), Number(miles, 2),
                                                      Number(speeds / static_cast<double>(rides.size()), 1)}));
}

TEST_F(InstalledReports, HeartZoneMinutes) {
  const Output o = Run("RIDETHZ");
  ExpectCleanRun(o);
  ExpectHeader(o, "Rides by Heart Zone");
  const auto rides = RidesWhere([](const Ride& r) { return r.avgHr >= 1; });
  EXPECT_EQ(DatesAt(DataLines(o), 1), SortedDates(rides));
  long minutes = 0, z1 = 0, z2 = 0, z3 = 0;
  double avg = 0, max = 0;
  for (const Ride& r : rides) minutes += r.minutes, z1 += r.z1, z2 += r.z2, z3 += r.z3, avg += r.avgHr, max += r.maxHr;
  const double n = static_cast<double>(rides.size());
  const auto at = std::find(o.lines.begin(), o.lines.end(), "All rides:");
  ASSERT_NE(at, o.lines.end());
  EXPECT_EQ(services::SplitWords(Continued(o, static_cast<size_t>(at - o.lines.begin()) + 2)), (std::vector<std::string>{Number(minutes, 0), Number(z1, 0), Number(z2, 0),
                                                       Number(z3, 0), Number(avg / n, 0), Number(max / n, 0)}));
}

// Specified Route from the menu with the real vlrpt after it: the rides of the chosen
// route, its name in the title.
TEST_F(InstalledReports, SpecifiedRouteReportsTheChosenRoute) {
  const std::string keys = "Right Up Up Enter Down Down Enter Enter \"route.txt\" Enter";
  const Outcome run = RunCommand(menu_e2e::kVltrlog, {}, Book().string(), {"VLTR_KEYS=" + keys, kToday});
  EXPECT_EQ(run.status, 3) << run.err;
  const std::string bytes = testdir::ReadFile(Book() / "route.txt");
  ASSERT_FALSE(bytes.empty());
  Output o;
  std::string text;
  for (char c : bytes)
    if (c != '\f') text += c;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) o.lines.push_back(l.empty() || l.back() != '\r' ? l : l.substr(0, l.size() - 1));
  ExpectHeader(o, "Rides of the route Ridge Climb");
  const auto rides = RidesWhere([](const Ride& r) { return r.route == 3; });
  ASSERT_GT(rides.size(), 3u);
  EXPECT_EQ(DatesAt(DataLines(o), 1), SortedDates(rides));
  // Miles, minutes and the average speed, then the averages of top speed and heart rate.
  const std::string sums = Tail(LinesStarting(o, "All rides").at(0), 5);
  EXPECT_EQ(sums.substr(0, SumsOf(rides).size()), SumsOf(rides));
}

// The lists of the Misc Reports menu: one line (or label) a record, in the order asked for.
TEST_F(InstalledReports, ListsHaveEveryRecordInOrder) {
  auto byText = [](int pos, int n) {
    return std::function<std::string(const Bytes&)>([=](const Bytes& r) { return r.Text(pos, n); });
  };
  struct Case {
    const char* key;
    const char* title;  // "" for the labels, which have no page header
    const char* file;
    size_t length;
    std::function<std::string(const Bytes&)> first;  // the first words of the record's line
    std::function<std::string(const Bytes&)> order;  // the sort key; none: file order
  };
  const Case cases[] = {
      {"BIKE", "Bike List", "BIKE.DAT", 176, [](const Bytes& r) { return services::Trim(r.Text(2, 12)); }, byText(2, 12)},
      {"ROUTE", "Route List", "ROUTE.DAT", 425, [](const Bytes& r) { return services::Trim(r.Text(2, 15)); }, byText(2, 15)},
      {"EVENTS", "Events List", "EVENTS.DAT", 241,
       [](const Bytes& r) { return Date(r.Int(32)) + " " + services::Trim(r.Text(2, 24)); },
       [](const Bytes& r) { return std::to_string(100000 + r.Int(32)); }},
      {"RIDERS1", "Riders - Names and Telephones", "RIDERS.DAT", 190,
       [](const Bytes& r) {
         const std::string p = r.Text(98, 10);
         return services::Trim(r.Text(2, 20)) + " " + services::Trim(r.Text(22, 15)) + " (" + p.substr(0, 3) + ") " +
                p.substr(3, 3) + "-" + p.substr(6, 4);
       }, byText(2, 20)},
      {"RIDERS3", "Riders - Complete", "RIDERS.DAT", 190,
       [](const Bytes& r) { return services::Trim(r.Text(2, 15)) + " " + services::Trim(r.Text(22, 10)) + " " + Date(r.Int(128)); },
       byText(2, 20)},
      {"MISC", "Ride Types and Weather", "MISC.DAT", 51,
       [](const Bytes& r) { return services::Trim(r.Text(2, 12)) + " " + services::Trim(r.Text(14, 8)); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const Output o = Run(c.key);
    ExpectCleanRun(o);
    ExpectHeader(o, c.title);
    auto records = Records(Book() / c.file, c.length);
    if (c.order)
      std::stable_sort(records.begin(), records.end(),
                       [&](const Bytes& a, const Bytes& b) { return c.order(a) < c.order(b); });
    std::vector<std::string> expected;
    for (const Bytes& r : records) expected.push_back(c.first(r));
    ASSERT_GT(expected.size(), 2u);
    // The data lines follow the dash line under the headings.
    const auto dash = std::find_if(o.lines.begin(), o.lines.end(), [](const std::string& l) { return l.rfind("----", 0) == 0; });
    ASSERT_NE(dash, o.lines.end());
    std::vector<std::string> printed;
    for (auto it = dash + 1; it != o.lines.end() && !it->empty() && printed.size() < expected.size(); ++it) {
      const std::string joined = Squeezed(*it);
      printed.push_back(joined.substr(0, std::min(joined.size(), expected[printed.size()].size())));
    }
    // Words of a field may be cut by its column; compare the start of each line.
    ASSERT_EQ(printed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      const std::string want = Squeezed(expected[i]);
      EXPECT_EQ(printed[i], want.substr(0, printed[i].size())) << i;
      EXPECT_GE(printed[i].size(), std::min<size_t>(want.size(), 8)) << i;
    }
  }
}

TEST_F(InstalledReports, MailingLabelsOneARider) {
  const Output o = Run("RIDERS2");
  ExpectCleanRun(o);
  auto riders = Records(Book() / "RIDERS.DAT", 190);
  std::sort(riders.begin(), riders.end(), [](const Bytes& a, const Bytes& b) { return a.Text(2, 20) < b.Text(2, 20); });
  std::vector<std::string> expected;
  for (const Bytes& r : riders) {
    const std::string zip = r.Text(89, 9);
    expected.push_back(services::Trim(r.Text(22, 15)) + " " + services::Trim(r.Text(2, 20)));
    expected.push_back(services::Trim(r.Text(37, 30)));
    expected.push_back(services::Trim(r.Text(67, 20)) + " " + r.Text(87, 2) + " " + zip.substr(0, 5) + "-" + zip.substr(5));
    for (int k = 0; k < 3; ++k) expected.push_back("");
  }
  std::vector<std::string> printed;
  for (const std::string& l : o.lines) {
    printed.push_back(Squeezed(l));
  }
  while (!printed.empty() && printed.back().empty()) printed.pop_back();
  while (!expected.empty() && expected.back().empty()) expected.pop_back();
  EXPECT_EQ(printed, expected);
}

TEST_F(InstalledReports, GoalsOfEachYear) {
  const Output o = Run("GOALS");
  ExpectCleanRun(o);
  ExpectHeader(o, "Goal List");
  auto goals = Records(Book() / "GOALS.DAT", 85);
  std::sort(goals.begin(), goals.end(), [](const Bytes& a, const Bytes& b) { return a.Text(2, 4) < b.Text(2, 4); });
  ASSERT_EQ(goals.size(), 2u);
  std::vector<std::string> miles, speeds, years;
  for (const Bytes& g : goals) {
    years.push_back(g.Text(2, 4));
    std::string m = "Miles", s = "Speed, mph";
    for (int k = 1; k <= 12; ++k) {
      m += " " + Number(g.Int(6 * k), 0);
      s += " " + Number(g.Single(6 * k + 2), 1);
    }
    miles.push_back(m + " " + Number(g.Single(78), 0));
    speeds.push_back(s + " " + Number(g.Single(82), 1));
  }
  std::vector<std::string> printedYears, printedMiles, printedSpeeds;
  for (const std::string& l : o.lines) {
    const std::string joined = Squeezed(l);
    if (l.rfind("Miles ", 0) == 0) printedMiles.push_back(joined);
    if (l.rfind("Speed, mph", 0) == 0) printedSpeeds.push_back(joined);
    if (l.size() == 4 && std::isdigit(static_cast<unsigned char>(l[0]))) printedYears.push_back(l);
  }
  EXPECT_EQ(printedYears, years);
  EXPECT_EQ(printedMiles, miles);
  EXPECT_EQ(printedSpeeds, speeds);
}

// The screen pager, once, from the menu: Quick List to "Scrn:" shows a screenful and waits
// for a key.
TEST_F(InstalledReports, QuickListOnTheScreenFromTheMenu) {
  const fs::path dump = Folders().Folder("dumps") / "pager.txt";
  const Outcome run = RunCommand(menu_e2e::kVltrlog, {}, Book().string(),
                                 {"VLTR_KEYS=Right Enter End Enter", "VLTR_SCREEN_DUMP=" + dump.string(), kToday});
  EXPECT_EQ(run.status, 3) << run.err;
  const auto screens = menu_e2e::ReadDump(dump);
  ASSERT_GE(screens.size(), 1u);
  const auto& page = screens.back();
  EXPECT_EQ(page[0].substr(0, 12), "Jordan Avery");
  EXPECT_NE(page[0].find("Quick List of Rides"), std::string::npos) << page[0];
  std::vector<std::string> dates;
  for (const std::string& row : page)
    if (std::regex_match(row.substr(0, 10), kDateRe)) dates.push_back(row.substr(0, 10));
  // The header's five lines and the rides below it, 24 lines in all before the wait.
  const auto all = SortedDates(AllRides());
  ASSERT_EQ(dates.size(), 19u);
  EXPECT_EQ(dates, std::vector<std::string>(all.begin(), all.begin() + 19));
}

}  // namespace
