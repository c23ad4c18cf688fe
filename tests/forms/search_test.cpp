#include <gtest/gtest.h>

#include "console/screen.h"
#include "tests/support/headless_console.h"
#include "fixture.h"
#include "forms/index.h"
#include "forms/search.h"
#include "tests/forms/opened.h"

namespace forms {
namespace {

using fixture::Field;
using fixture::Rec;

// The function-key line and the form's background, one row each.
const services::ScreenLibrary& General() {
  static const auto lib = fixture::Library({{"FUNKEY", 25, " F1 Help  F2 Store"}});
  return lib;
}
const services::ScreenLibrary& FormLibrary() {
  static const auto lib = fixture::Library({{"PEOPLE", 1, " People"}});
  return lib;
}

// PEOPLE: name (indexed), speed (single), visits (integer, indexed), bike (choice into
// BIKES), joined (date, indexed), code (digits).
class Search : public fixture::DirTest {
 protected:
  static constexpr int kLen = 1 + 10 + 4 + 2 + 2 + 2 + 5;
  void SetUp() override {
    DirTest::SetUp();
    fixture::WriteForm("BIKES", 9, {{1, 1, 8, 8, 1, "", 0, 1, "BNAME"}});
    fixture::WriteRecords("BIKES", {Rec().Text("Road", 8), Rec('!').Text("Rust", 8),
                                    Rec().Text("Track", 8), Rec().Text("Tour", 8)});
    fixture::WriteForm("PEOPLE", kLen,
                       {{2, 10, 19, 10, 1, "", 0, 1, "NAME"},
                        {3, 10, 15, 4, 4, "", 0, 0, "SPEED", 1},
                        {4, 10, 14, 2, 3, "", 0, 1, "VISITS"},
                        {5, 10, 17, 2, 13, "BIKES", 1, 0, "BIKE"},
                        {6, 10, 19, 2, 6, "", 0, 1, "JOINED"},
                        {7, 10, 14, 5, 16, "", 0, 0, "CODE"}});
    Add("SMITH", 8, 1, 1, 100, "  042");
    Add("smart", 12.5, 2, 3, 200, "42   ");
    Add("ASMUS", 20, 3, 4, 300, "00420");
    Add("Abacus", 7, 4, 1, 400, "   1 ");
    Add("Abcd", 21, 5, 3, 500, "99999");
    Add("SMOOTH", 15, 6, 1, 600, "12345", '!');
    fixture::WriteRecords("PEOPLE", recs_);
    ASSERT_EQ(RecordsOf(OpenForm(s, "PEOPLE")), 6);
    s.screens.general = &General();
    s.screens.forms = &FormLibrary();
    LoadIndexes(s);
  }
  void Add(const char* name, float speed, int visits, int bike, int joined, const char* code,
           char status = ' ') {
    recs_.push_back(
        Rec(status).Text(name, 10).Single(speed).Int(visits).Int(bike).Int(joined).Text(code, 5));
  }
  // Every record number that matches, searching forwards from 1.
  std::vector<int> Matches(const Criteria& c) {
    std::vector<int> found;
    int r = 1;
    for (;;) {
      Keys(Spaces());
      if (!SearchRecords(s, r, +1, s.recordCount, c)) break;
      found.push_back(r);
      ++r;
    }
    return found;
  }
  static std::string Spaces() {
    std::string k;
    for (int i = 0; i < 20; ++i) k += "Space ";
    return k;
  }
  Criteria Text(int f, const char* t) {
    Criteria c;
    c.Clear();
    c.text[f] = t;
    c.lower[f] = 1;
    return c;
  }
  Criteria Range(int f, double lo, double hi) {
    Criteria c;
    c.Clear();
    c.text[f] = "#";
    c.lower[f] = lo;
    c.upper[f] = hi;
    return c;
  }
  std::vector<Rec> recs_;
  FormSession s;
};

TEST_F(Search, TextCriteria) {
  struct Case {
    int field;
    const char* text;
    std::vector<int> expected;
  } cases[] = {
      {1, "SM", {1, 2}},           // Sm: SMITH and smart, not ASMUS (the deleted SMOOTH never)
      {1, "*SM", {1, 2, 3}},       // with a star in front: anywhere
      {1, "AB*CD", {4, 5}},        // text on both sides of a star: the part before it
      {1, "S", {1, 2}},            // one character: no index
      {1, "SMITHS", {}},
      {6, "42", {2}},              // digits: without leading blanks, exactly at the start
      {6, "*42", {1, 2, 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(Matches(Text(c.field, c.text)), c.expected) << c.text;
}

TEST_F(Search, RangeAndChoiceCriteria) {
  struct Case {
    Criteria c;
    std::vector<int> expected;
  } cases[] = {
      {Range(2, 8, 20), {1, 2, 3}},            // >8 <20 includes both ends
      {Range(2, 8, kOpenHigh), {1, 2, 3, 5}},  // >8 alone
      {Range(2, 15, 15), {}},                  // only the deleted record has 15
      {Range(3, 2, 4), {2, 3, 4}},             // indexed integer with both bounds
      {Range(3, kOpenLow, 2), {1, 2}},         // at most, through the index
      {Range(3, 40000, 40000), {}},            // no 16-bit key: tested without the index
      {Range(4, 3, 3), {2, 5}},                // the chosen record number
      {Range(5, 250, 32767), {3, 4, 5}},       // dates: at least
  };
  for (const auto& c : cases) EXPECT_EQ(Matches(c.c), c.expected);
}

TEST_F(Search, NoCriterionStopsAtTheFirstRecordThatIsNotDeleted) {
  Criteria none;
  none.Clear();
  Keys(Spaces());
  int r = 6;
  ASSERT_TRUE(SearchRecords(s, r, -1, 6, none));
  EXPECT_EQ(r, 5);  // record 6 is deleted
}

TEST_F(Search, ThroughTheIndexOnlyCandidatesAreRead) {
  // An index in step with the file but with a false key for record 2: a search on the
  // indexed field trusts it and never reads record 2.
  std::vector<int16_t> keys = {0, TextKey("SM"), TextKey("XX"), TextKey("AS"),
                               TextKey("AB"), TextKey("AB"), TextKey("SM")};
  fixture::WriteBytes("NAME.NDX", fixture::Image(fixture::WordBytes(keys)));
  FormSession fresh;
  ASSERT_EQ(RecordsOf(OpenForm(fresh, "PEOPLE")), 6);
  LoadIndexes(fresh);
  std::swap(s, fresh);
  EXPECT_EQ(Matches(Text(1, "SM")), (std::vector<int>{1}));
  EXPECT_EQ(Matches(Text(1, "*SM")), (std::vector<int>{1, 2, 3}));  // a star: no index
}

TEST_F(Search, NoMatchShowsTheMessageAndGoesBack) {
  // After the last match: the message and a wait for a key.
  Keys("");
  int r = 2;  // one past the match at record 1
  EXPECT_THROW(SearchRecords(s, r, +1, 6, Text(1, "SMITH")), console::ScriptExhausted);
  EXPECT_EQ(Span(25, 2, 79),
            "              No match was found.  Press any key to continue...               ");
  EXPECT_EQ(console::HeadlessBellCount(), 1);
  // A key typed during the search is kept and answers the message; the record of the last
  // match is shown again.
  Keys("Space");
  r = 2;
  EXPECT_FALSE(SearchRecords(s, r, +1, 6, Text(1, "SMITH")));
  EXPECT_EQ(r, 1);
  EXPECT_EQ(console::QueuedKeys(), "");
  EXPECT_EQ(Span(2, 10, 19), "SMITH     ");
  // The first search with no match at all shows the new blank record.
  Keys(Spaces());
  r = 1;
  EXPECT_FALSE(SearchRecords(s, r, +1, 6, Text(1, "ZZ")));
  EXPECT_EQ(r, 7);
  EXPECT_EQ(s.currentRecord, 7);
  EXPECT_EQ(Span(25, 2, 8), "F1 Help");  // the function-key line is back
  EXPECT_EQ(Span(1, 2, 7), "People");   // the background of the new blank record
}

TEST_F(Search, EscStopsTheSearchWithoutTheMessage) {
  Keys("Esc");
  int r = 1;
  EXPECT_FALSE(SearchRecords(s, r, +1, 6, Text(6, "77")));  // no index: record 1 is read
  EXPECT_EQ(console::HeadlessBellCount(), 0);
  EXPECT_EQ(console::RowText(25).find("No match"), std::string::npos);
}

TEST_F(Search, SixthIndexedFieldIsSearchedByReadingEveryRecord) {
  std::vector<Field> f;
  for (int i = 1; i <= 6; ++i) f.push_back({i, 1, 4, 2, 3, "", 0, 1, "I" + std::to_string(i)});
  fixture::WriteForm("SIXI", 13, f);
  fixture::WriteRecords("SIXI", {Rec().Int(1).Int(1).Int(1).Int(1).Int(1).Int(7),
                                 Rec().Int(2).Int(2).Int(2).Int(2).Int(2).Int(9)});
  FormSession six;
  ASSERT_EQ(RecordsOf(OpenForm(six, "SIXI")), 2);
  LoadIndexes(six);
  EXPECT_EQ(IndexSlotOf(six, 6), 0);
  std::swap(s, six);
  EXPECT_EQ(Matches(Range(6, 9, 9)), (std::vector<int>{2}));
  auto table = BuildSearchTable(s, Range(6, 9, 9));
  ASSERT_EQ(table.size(), 1u);
  EXPECT_FALSE(table[0].usesIndex);
}

TEST_F(Search, MatchRangeDialog) {
  struct Case {
    int field;
    const char* keys;
    double lo, hi;
    const char* text;
  } cases[] = {
      {2, "\">8 <20\" Enter", 8, 20, ">8 <20"},
      {2, "\">8\" Enter", 8, kOpenHigh, ">8"},
      {2, "\"<20\" Enter", kOpenLow, 20, "<20"},
      {2, "\"15\" Tab", 15, 15, "15"},
      {2, "\"<20 >8\" Enter", 8, 20, "<20 >8"},
      {5, "\">1/1/80\" Enter", 1, 32767, ">1/1/80"},
      {5, "\">01-01-1980 <1/31/80\" Enter", 1, 31, ">01-01-1980 <1/31/80"},
      {5, "\"<1/31/80 >1/1/80\" Enter", 1, 31, "<1/31/80 >1/1/80"},  // "<" before ">"
      {5, "\"2/30/90\" Enter A-c \"1/2/80\" Enter", 2, 2, "1/2/80"},  // not a date: again
  };
  for (const auto& c : cases) {
    Criteria cr;
    cr.Clear();
    FieldInfoData i = FieldInfo(s, c.field);
    console::Locate(i.row, i.first);
    Keys(c.keys);
    EditExit exit = MatchRange(s, c.field, i.displayType, cr);
    EXPECT_EQ(cr.lower[c.field], c.lo) << c.keys;
    EXPECT_EQ(cr.upper[c.field], c.hi) << c.keys;
    EXPECT_EQ(cr.text[c.field], c.text) << c.keys;
    EXPECT_EQ(console::CellChar(console::CellAt(i.row, i.first)), '#');
    EXPECT_EQ(console::CursorRow(), i.row);
    EXPECT_EQ(exit.code, 1);
  }
  // Esc leaves the criterion as it was; the box is gone.
  Criteria cr;
  cr.Clear();
  console::Locate(3, 10);
  console::PrintColored("      ", -1);
  console::Locate(3, 10);
  Keys("\"99\" Esc");
  EditExit exit = MatchRange(s, 2, ft::kSingle, cr);
  EXPECT_TRUE(exit.IsKey(27));
  EXPECT_EQ(cr.text[2], "");
  EXPECT_EQ(Span(3, 10, 15), "      ");
  EXPECT_EQ(Span(8, 14, 20), "       ");
}

TEST_F(Search, CriteriaEntryAndSteppingThroughMatches) {
  s.currentRecord = 7;
  StartCriteriaEntry(s);
  EXPECT_EQ(s.mode, EntryMode::kCriteria);
  EXPECT_NE(console::RowText(25).find("Enter selection criterion"), std::string::npos);
  console::Locate(2, 10);
  console::PrintColored("sm", -1);
  Keys(Spaces());
  SearchKey(s, +1);
  EXPECT_EQ(s.mode, EntryMode::kSearching);
  EXPECT_EQ(s.criteria.text[1], "SM");
  EXPECT_EQ(s.currentRecord, 1);
  Keys(Spaces());
  SearchKey(s, +1);
  EXPECT_EQ(s.currentRecord, 2);
  EXPECT_EQ(Span(2, 10, 19), "smart     ");
  Keys(Spaces());
  SearchKey(s, +1);
  EXPECT_EQ(s.currentRecord, 2);  // no further match: back to the last one
  EXPECT_FALSE(s.newRecord);
  Keys(Spaces());
  SearchKey(s, -1);
  EXPECT_EQ(s.currentRecord, 1);
}

// While criteria are entered, a two-value field passed with Enter, Tab or Shift-Tab stays
// empty and is no criterion; typing or flipping a value makes it one.
class CriteriaEntry : public fixture::DirTest {};

TEST_F(CriteriaEntry, TwoValueFieldPassedInCriteriaIsNoCriterion) {
  fixture::WriteForm("RIDES", 4,
                     {{1, 1, 2, 2, 1}, {2, 1, 1, 1, 14, "", 0, 0, "AMPM", 0, 0, 'A', 'P'}});
  fixture::WriteRecords("RIDES",
                        {Rec().Text("R1", 2).Text("A", 1), Rec().Text("R2", 2).Text("P", 1)});
  FormSession s;
  ASSERT_EQ(RecordsOf(OpenForm(s, "RIDES")), 2);
  s.screens.general = &General();
  struct Case {
    const char* keys;  // from field 1, criteria entry
    const char* criterion;
  } cases[] = {{"Enter Enter", ""}, {"Tab Tab", ""}, {"Enter S-Tab", ""},
               {"Enter \"p\"", "P"}, {"Enter Space Enter", "A"}};
  for (const auto& c : cases) {
    s.currentRecord = 3;
    StartCriteriaEntry(s);
    console::StartHeadlessConsole(std::string(c.keys) + " Esc");
    int f = 1;
    Visit v;
    for (int guard = 0; guard < 20; ++guard) {
      v = VisitField(s, f, v);
      const int next = NextField(s, f, v.exit, v.cursorColumn);
      if (next == 0) break;
      f = next;
    }
    CollectCriteria(s, 0, s.criteria);
    EXPECT_EQ(s.criteria.text[2], c.criterion) << c.keys;
    EXPECT_EQ(console::ReadScreenText(2, 1, 1), *c.criterion ? c.criterion : " ") << c.keys;
  }
}

TEST_F(Search, LookupSearchFillsTheFieldsOfTheLookupFile) {
  fixture::WriteForm("LRIDE", 13,
                     {{1, 1, 8, 8, 11, "BIKES", 1, 0, "BIKENAME"},
                      {2, 1, 8, 2, 13, "BIKES", 1, 0, "BIKEREF"},
                      {3, 1, 2, 2, 3}});
  fixture::WriteRecords("LRIDE", {});
  FormSession ride;
  ASSERT_EQ(RecordsOf(OpenForm(ride, "LRIDE")), 0);
  ride.screens.general = &General();
  console::Locate(1, 1);
  console::PrintColored("tr      ", -1);
  Keys("");  // any key pressed stops a look-up search
  StartLookupSearch(ride, 1);
  EXPECT_EQ(ride.mode, EntryMode::kLookupSearching);
  EXPECT_EQ(ride.lookupStart, 3);
  EXPECT_EQ(Span(1, 1, 8), "Track   ");
  EXPECT_EQ(CellInt(ride, 2, 1), 3);
  EXPECT_EQ(Span(2, 1, 8), "Track   ");
  // Shift-F4 goes on from there: the next "TR" is none, so the position stays.
  Keys("");  // any key pressed stops a look-up search
  LookupSearchKey(ride, 1, +1);
  EXPECT_EQ(ride.lookupStart, 3);
  // An emptied text field matches the first record that is not deleted.
  console::Locate(1, 1);
  console::PrintColored("        ", -1);
  Keys("");  // any key pressed stops a look-up search
  StartLookupSearch(ride, 1);
  EXPECT_EQ(ride.lookupStart, 1);
  EXPECT_EQ(Span(1, 1, 8), "Road    ");
  // Mode 3 starts anew from the last record going backwards.
  ride.mode = EntryMode::kLookup;
  console::Locate(1, 1);
  console::PrintColored("T       ", -1);
  Keys("");  // any key pressed stops a look-up search
  LookupSearchKey(ride, 1, -1);
  EXPECT_EQ(ride.lookupStart, 4);
  EXPECT_EQ(Span(1, 1, 8), "Tour    ");
}

}  // namespace
}  // namespace forms

namespace forms {
namespace {

class DayFirstSearch : public fixture::DirTest {};

// Day-first dates take a match range like other dates, read day first, so that a date
// typed into one during criteria entry is searched for.
TEST_F(DayFirstSearch, RangeIsReadDayFirstAndSearched) {
  fixture::WriteForm("DF", 3, {{3, 10, 19, 2, 15, "", 0, 1, "DFDATE"}});
  fixture::WriteRecords("DF", {Rec().Int(3), Rec().Int(5), Rec().Int(40)});
  FormSession s;
  ASSERT_EQ(RecordsOf(OpenForm(s, "DF")), 3);
  LoadIndexes(s);
  s.mode = EntryMode::kCriteria;
  s.criteria.Clear();
  Keys("\">5-1-80\" Enter");
  Visit v = VisitField(s, 1, Visit{});
  EXPECT_EQ(v.exit.code, 1);
  EXPECT_EQ(s.criteria.lower[1], 5);  // the 5th of January 1980
  EXPECT_EQ(s.criteria.upper[1], 32767);
  std::vector<int> found;
  int r = 1;
  for (;;) {
    Keys("Space Space Space Space");
    if (!SearchRecords(s, r, +1, 3, s.criteria)) break;
    found.push_back(r++);
  }
  EXPECT_EQ(found, (std::vector<int>{2, 3}));
  EXPECT_TRUE(BuildSearchTable(s, s.criteria)[0].usesIndex);
}

}  // namespace
}  // namespace forms
