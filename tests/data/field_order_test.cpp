// The installed forms as a rider meets them: Tab goes from field to field in reading order
// (left to right, top to bottom), Up and Down go to the field the eye expects, two-value
// fields start on their natural value, and the fields are wide enough for what riders type.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/screen.h"
#include "tests/support/headless_console.h"
#include "forms/editor.h"
#include "forms/forms.h"
#include "forms/search.h"
#include "services/errortrap.h"
#include "services/screenlib.h"
#include "tests/support/logbook.h"
#include "tests/support/temp_dir.h"
#include "tests/forms/opened.h"

namespace {

struct Row {
  int row;
  std::vector<int> columns;  // first columns of the fields the cursor stops at, in order
};

// The cursor's stops, from the first field, Tab after Tab, on a new blank form.
const std::vector<std::pair<const char*, std::vector<Row>>> kTabWalks = {
    {"RIDE",
     {{2, {10, 27, 46, 49, 52, 70, 73}},
      {3, {13, 33, 42}},
      {4, {10, 27, 42, 57}},
      {5, {30, 42, 54}},  // the average speed (column 13) is worked out, not typed
      {6, {12, 22, 32}},
      {7, {14, 20, 45, 54}},
      {8, {20, 23, 26, 38, 41, 44, 53, 56, 59}},
      {9, {12, 31, 44, 64}},
      {10, {34, 42, 57}},
      {11, {11, 23, 45}},
      {12, {14, 28, 41}},
      {13, {10, 22, 40, 61}},
      {14, {9, 18, 31, 34, 62}},
      {15, {10, 20, 37, 57, 72}},
      {16, {10, 22}},
      {18, {3}},
      {19, {3}},
      {20, {3}}}},
    {"BIKE", {{3, {20}}, {4, {20}}, {5, {20}}, {6, {20}}, {7, {20}}, {8, {20}}, {9, {20}},
              {10, {20}}, {11, {20}}, {12, {20}}, {13, {20}}, {14, {20}}, {15, {20}},
              {17, {20}}, {18, {20}}}},
    {"ROUTE", {{3, {20}}, {4, {20}}, {5, {20}}, {6, {20}}, {7, {20}}, {8, {20}}, {9, {20}},
               {10, {20}}, {11, {20}}, {12, {20, 46, 65}}, {14, {5}}, {15, {5}}, {16, {5}},
               {17, {5}}, {18, {5}}, {19, {5}}, {20, {5}}, {21, {5}}, {22, {20, 46}}}},
    {"EVENTS", {{3, {20}}, {4, {20}}, {5, {20}}, {6, {20}}, {7, {20}}, {8, {20}}, {9, {20}},
                {10, {20}}, {11, {20}}, {12, {20}}, {14, {20}}, {15, {20}}, {17, {20}},
                {18, {20}}}},
    {"RIDERS", {{3, {20}}, {4, {20}}, {6, {20}}, {7, {20}}, {8, {20}}, {9, {20}}, {10, {20}},
                {12, {20}}, {13, {20}}, {14, {20}}, {15, {20}}, {17, {20}}}},
    {"GOALS", {{3, {12}}, {6, {20, 32}}, {7, {20, 32}}, {8, {20, 32}}, {9, {20, 32}},
               {10, {20, 32}}, {11, {20, 32}}, {12, {20, 32}}, {13, {20, 32}}, {14, {20, 32}},
               {15, {20, 32}}, {16, {20, 32}}, {17, {20, 32}}}},
    {"SYSTEM", {{3, {20}}, {4, {20}}, {5, {20}}, {6, {20}}, {7, {20}}, {8, {20}}, {10, {20}},
                {11, {20}}, {12, {20}}, {13, {20}}, {14, {20}}, {15, {20}}, {16, {20}},
                {17, {20}}, {19, {20}}}},
    {"MISC", {{3, {20}}, {5, {20}}, {7, {20}}}},
    {"~VLTRLOG", {{3, {22}}, {4, {22}}, {5, {22}}}},
    {"VLTRTP", {{7, {20}}, {9, {20}}, {11, {20}}}},
    // The gear calculator's screen has two columns: the settings on the left, then the
    // chainrings across the top of the table and the cogs down its side.
    {"VLTRGC", {{3, {12}}, {4, {12}}, {5, {12}}, {7, {26}}, {8, {27}}, {10, {24}}, {11, {25}},
                {13, {27}}, {3, {47, 54, 61, 68, 75}}, {5, {42}}, {7, {42}}, {9, {42}},
                {11, {42}}, {13, {42}}, {15, {42}}, {17, {42}}, {19, {42}}, {21, {42}},
                {23, {42}}}},
};

class InstalledForm : public ::testing::Test {
 protected:
  void SetUp() override {
    testdir::CopyInstalledData(temp_.path());
    console::StartHeadlessConsole("");
    services::TrapSettings t;
    t.policy = services::TrapPolicy::kContinueNotDone;
    services::InstallErrorTrap(t);
    library_ = services::LoadLibrary("VLTRLOG.VLL");
  }
  // Opens a form on a new blank record, as a session does.
  void Open(forms::FormSession& s, const std::string& name) {
    s.screens.forms = &library_;
    ASSERT_GE(forms::RecordsOf(forms::OpenForm(s, name)), 0) << name;
    forms::NewBlankRecord(s);
  }
  // Runs the form loop from field `from` over the keys and a closing Esc, and gives the
  // fields the cursor stopped at (the loop passes over protected fields), the last one
  // where Esc came.
  std::vector<int> Walk(forms::FormSession& s, const std::string& keys, int from = 1) {
    console::StartHeadlessConsole(keys + " Esc");
    std::vector<int> stops;
    int f = from;
    forms::Visit v;
    for (int guard = 0; guard < 1000; ++guard) {
      if (forms::FieldWord(s, 1, f, forms::dw::kProtected) == 0) stops.push_back(f);
      v = forms::VisitField(s, f, v);
      const int next = forms::NextField(s, f, v.exit, v.cursorColumn);
      if (next == 0) break;
      f = next;
    }
    return stops;
  }
  testdir::TempDir temp_;
  services::ScreenLibrary library_;
};

std::string Repeat(const std::string& key, size_t n) {
  std::string keys;
  for (size_t i = 0; i < n; ++i) keys += key + " ";
  return keys;
}

TEST_F(InstalledForm, TabWalksTheFieldsInReadingOrder) {
  for (const auto& [name, rows] : kTabWalks) {
    forms::FormSession s;
    Open(s, name);
    std::vector<std::pair<int, int>> expected;
    for (const Row& r : rows)
      for (int c : r.columns) expected.push_back({r.row, c});
    // As many Tabs as there are stops: the walk ends back on the first field.
    const std::vector<int> stops = Walk(s, Repeat("Tab", expected.size()));
    std::vector<std::pair<int, int>> seen;
    for (int f : stops) {
      const forms::FieldInfoData i = forms::FieldInfo(s, f);
      seen.push_back({i.row, i.first});
    }
    ASSERT_EQ(seen.size(), expected.size() + 1) << name;
    EXPECT_EQ(seen.front(), seen.back()) << name;
    seen.pop_back();
    EXPECT_EQ(seen, expected) << name;
    // Shift-Tab walks the same stops backwards.
    forms::FormSession back;
    Open(back, name);
    const std::vector<int> backStops = Walk(back, Repeat("S-Tab", expected.size()));
    std::vector<int> backwards = stops;
    std::reverse(backwards.begin() + 1, backwards.end() - 1);
    EXPECT_EQ(backStops, backwards) << name;
  }
}

// Up and Down on the ride form: the field above or below, not a row further away.
TEST_F(InstalledForm, UpAndDownGoToTheNeighbouringRow) {
  struct Case {
    int from;
    const char* key;
    int to;
  } cases[] = {
      {3, "Down", 10},   // Time, hours -> Route below it
      {10, "Up", 3},     // and back
      {1, "Down", 8},    // Date -> Ride type
      {14, "Down", 18},  // Climbed -> Temp
      {14, "Up", 10},    // Climbed -> Route, the last field of the row above
      {13, "Down", 17},  // Hills -> the wind direction
      {11, "Down", 19},  // Miles -> Weather, passing the worked-out average speed
      {1, "C-End", 66},  // the last field that can be typed into, not the weekday
      {63, "Down", 64},  // Race -> the first note
      {66, "Down", 1},   // the last note: wraps to the first field
  };
  for (const auto& c : cases) {
    forms::FormSession s;
    Open(s, "RIDE");
    const std::vector<int> stops = Walk(s, c.key, c.from);
    ASSERT_EQ(stops.size(), 2u) << c.from << " " << c.key;
    EXPECT_EQ(stops[1], c.to) << c.from << " " << c.key;
  }
}

// Passing a two-value field with Enter leaves its natural value: a ride is not indoor and
// not a race, an event not yet entered, a route not a loop.
TEST_F(InstalledForm, TwoValueFieldsStartOnTheirNaturalValue) {
  struct Case {
    const char* form;
    int field;
    char first;
  } cases[] = {{"RIDE", 7, 'A'},   {"RIDE", 62, 'N'},  {"RIDE", 63, 'N'},
               {"EVENTS", 8, 'N'}, {"ROUTE", 21, 'N'}, {"VLTRGC", 8, 'Y'}};
  for (const auto& c : cases) {
    forms::FormSession s;
    Open(s, c.form);
    EXPECT_EQ(forms::FieldWord(s, 1, c.field, forms::dw::kType), forms::ft::kTwoValue);
    EXPECT_EQ(forms::FieldWord(s, 1, c.field, forms::dw::kValue1), c.first)
        << c.form << " " << c.field;
  }
}

// Values riders type, each into its field: nothing is cut off or spills into the next field.
TEST_F(InstalledForm, FieldsHoldTheValuesRidersType) {
  struct Case {
    const char* form;
    int field;
    const char* typed;
  } cases[] = {
      {"BIKE", 11, "12-13-14-15-17-19-21-23-25"},
      {"BIKE", 11, "11-12-13-14-15-17-19-21-24-28-32-36"},
      {"BIKE", 10, "50-34"},
      {"BIKE", 4, "2019"},
      {"BIKE", 7, "56.5"},
      {"BIKE", 8, "700x28c"},
      {"BIKE", 12, "12345.6"},
      {"RIDE", 11, "123.45"},
      {"RIDE", 14, "12000"},
      {"RIDE", 18, "-10"},
      {"RIDE", 38, "52.3"},
      {"RIDE", 41, "4500"},
      {"RIDE", 43, "165.5"},
      {"RIDE", 50, "23456.7"},
      {"RIDE", 51, "14000"},
      {"ROUTE", 4, "102.5"},
      {"ROUTE", 5, "12000"},
      {"EVENTS", 4, "102.5"},
      {"SYSTEM", 13, "280"},
      {"GOALS", 2, "1200"},
      {"VLTRTP", 2, "165.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + c.typed);
    forms::FormSession s;
    Open(s, c.form);
    const forms::FieldInfoData i = forms::FieldInfo(s, c.field);
    const std::string typed = c.typed;
    std::string keys = "\"" + typed + "\"";
    if (static_cast<int>(typed.size()) < i.last - i.first + 1) keys += " Enter";
    const std::vector<int> stops = Walk(s, keys, c.field);
    ASSERT_EQ(stops.size(), 2u) << c.form << " " << c.field;
    std::string shown = forms::FieldText(i.row, i.first, i.last);
    shown.erase(0, shown.find_first_not_of(' '));
    shown.erase(shown.find_last_not_of(' ') + 1);
    std::erase(shown, ',');  // thousands are grouped when shown
    EXPECT_EQ(shown.substr(0, typed.size()), typed) << c.form << " " << c.field;
  }
}

}  // namespace
