#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "console/keys.h"
#include "console/screen.h"
#include "tests/support/headless_console.h"
#include "fixture.h"
#include "forms/editor.h"
#include "tests/forms/opened.h"

namespace forms {
namespace {

using fixture::Field;
using fixture::Rec;

TEST(CheckDate, NormalisesAndRefuses) {
  struct Case {
    const char* in;
    bool dayFirst;
    int serial;
    const char* out;  // the normalised text
  } cases[] = {
      {"1 -5 -89  ", false, 3293, "01-05-1989"},
      {"01/05/1989", false, 3293, "01-05-1989"},
      {"02-30-90  ", false, services::kNotADate, nullptr},
      {"02-03-    ", false, services::kNotADate, nullptr},
      {"  -  -19  ", false, records::kNoDate, nullptr},
      {"  -  -    ", false, records::kNoDate, nullptr},
      {"1 -5 -26  ", false, 16807, "01-05-2026"},  // two-digit years below 71 are 20yy
      {"12-31-70  ", false, services::kNotADate, nullptr},  // 2070 lies past the calendar
      {"11-17-65  ", false, 31368, "11-17-2065"},
      {"01-01-71  ", false, -3286, "01-01-1971"},
      {"5 -1 -89  ", true, 3293, "05-01-1989"},  // day first: the 5th of January
      {"31-02-1990", true, services::kNotADate, nullptr},
      {"13-01-1990", false, services::kNotADate, nullptr},
      {"ab-cd-efgh", false, services::kNotADate, nullptr},
      {"", false, services::kNotADate, nullptr},
  };
  for (const auto& c : cases) {
    std::string t = c.in;
    EXPECT_EQ(CheckDate(t, c.dayFirst), c.serial) << c.in;
    if (c.out) {
      EXPECT_EQ(t, c.out) << c.in;
    }
  }
}

class Editor : public fixture::DirTest {
 protected:
  // Runs the line editor over columns a..b of row 1 showing text, with the keys given.
  std::string Edit(const std::string& text, const std::string& keys, int a, int b,
                   EditExit* exitOut = nullptr, int lo = 32, int hi = 126) {
    Keys(keys);
    console::Locate(1, a);
    console::PrintColored(text, 0x70);
    ExitKeys table = StandardExitKeys();
    SetAllowed(table, lo, hi);
    bool changed = false;
    EditExit exit;
    console::Locate(1, a);
    EditLine(changed, exit, table, a, b, insert_);
    if (exitOut) *exitOut = exit;
    return Span(1, a, b);
  }
  bool insert_ = false;
};

TEST_F(Editor, LineEditorKeys) {
  struct Case {
    const char* text;
    const char* keys;
    const char* expected;
    int column;  // where the cursor ends (before the exit key)
  } cases[] = {
      {"hello     ", "End \"!\" Enter", "hello!    ", 7},
      {"hello     ", "Right Right Del Enter", "helo      ", 3},
      {"hello     ", "Right Right Right BkSp Enter", "he lo     ", 3},
      {"hello     ", "Ins Right \"X\" Ins Enter", "hXello    ", 3},
      {"hello     ", "Ins End BkSp BkSp Ins Enter", "hel       ", 4},
      {"one two   ", "End C-Left C-Left \"O\" Enter", "One two   ", 2},
      {"one two   ", "C-Right \"_\" Enter", "one_two   ", 5},
      {"one two   ", "End C-Left Enter", "one two   ", 5},
      {"one two   ", "A-c \"z\" Enter", "z         ", 2},
      {"          ", "End \"a\" Enter", "a         ", 2},
      {"abcdefghij", "End Enter", "abcdefghij", 10},
      {"hello     ", "Home \"J\" Enter", "Jello     ", 2},
      {"hello     ", "\"\x01\" Enter", "hello     ", 1},  // a control character is ignored
  };
  for (const auto& c : cases) {
    insert_ = false;
    EditExit exit;
    EXPECT_EQ(Edit(c.text, c.keys, 1, 10, &exit), c.expected) << c.keys;
    EXPECT_EQ(console::CursorColumn(), c.column) << c.keys;
    EXPECT_TRUE(exit.IsKey(console::ch::kEnter)) << c.keys;
  }
}

TEST_F(Editor, NumberFieldFirstKeyBlanksTheField) {
  EXPECT_EQ(Edit("250", "\"7\" Enter", 1, 3, nullptr, 48, 57), "7  ");
  EXPECT_EQ(Edit("250", "Right \"7\" Enter", 1, 3, nullptr, 48, 57), "270");
  // Upper-case text fields turn letters into capitals; "-", "D", "E" and blank always pass.
  EXPECT_EQ(Edit("      ", "\"ab-x\" Enter", 1, 6, nullptr, 32, 96), "AB-X  ");
  EXPECT_EQ(Edit("     ", "\"1a-e \" Enter", 1, 5, nullptr, 48, 57), "1-E  ");
}

TEST_F(Editor, LeavingTheFieldEndsWithTheMoveKey) {
  EditExit exit;
  Edit("abc", "Left", 1, 3, &exit);
  EXPECT_EQ(exit.code, console::scan::kLeft);
  Edit("abc", "End Right", 1, 3, &exit);
  EXPECT_EQ(exit.code, console::scan::kRight);
  Edit("abc", "F7", 1, 3, &exit);
  EXPECT_EQ(exit.code, console::scan::kF7);
  Edit("abc", "Esc", 1, 3, &exit);
  EXPECT_TRUE(exit.IsKey(console::ch::kEsc));
}

class FormEditor : public fixture::DirTest {
 protected:
  void Open(const std::string& name, int length, const std::vector<Field>& fields,
            const std::vector<Rec>& recs = {}) {
    fixture::WriteForm(name, length, fields);
    fixture::WriteRecords(name, recs);
    ASSERT_GE(RecordsOf(OpenForm(s, name)), 0);
    for (int f = 1; f <= FieldCount(s); ++f) {
      FieldInfoData i = FieldInfo(s, f);
      console::PaintBox(i.row, i.first, i.row, i.last, 0x70);
    }
  }
  // Visits fields from f with the keys until an exit that is not a field move.
  int Run(const std::string& keys, int f, EditExit* last = nullptr) {
    Keys(keys);
    Visit v;
    for (;;) {
      v = VisitField(s, f, v);
      int next = NextField(s, f, v.exit, v.cursorColumn);
      if (next == 0) break;
      f = next;
    }
    if (last) *last = v.exit;
    return f;
  }
  FormSession s;
};

TEST_F(FormEditor, TypingPastAThreeColumnFieldMovesOn) {
  Open("T", 9, {{1, 1, 3, 3, 1}, {2, 1, 5, 5, 1}});
  EXPECT_EQ(Run("\"abcd\" Esc", 1), 2);
  EXPECT_EQ(Span(1, 1, 3), "abc");
  EXPECT_EQ(Span(2, 1, 5), "d    ");
  EXPECT_TRUE(s.formChanged);
}

TEST_F(FormEditor, IntegerFieldsRefuseTooLargeValues) {
  Open("N", 13, {{1, 1, 6, 2, 3}, {2, 1, 7, 8, 10, "", 0, 0, "", 2}, {3, 1, 3, 2, 3}});
  Run("\"40000\" Enter \"1234\" Enter \"1234.5\" Enter \"12.5\" Enter \"9\" Enter Esc", 1);
  EXPECT_EQ(Span(1, 1, 6), " 1,234");
  EXPECT_EQ(Span(2, 1, 7), " $12.50");
  EXPECT_EQ(Span(3, 1, 3), "  9");
  EXPECT_EQ(console::HeadlessBellCount(), 2);  // 40000, then 1234.5 in 7 columns
}

// A field typed full moves on by itself; the Enter or Tab typed next only confirms that
// move, whatever kind of field it lands on. A second one moves on as usual.
TEST_F(FormEditor, AnEnterRightAfterAFullFieldOnlyConfirmsTheMove) {
  struct Case {
    const char* what;
    const char* keys;
    const char* second;  // row 2 afterwards
    const char* third;   // row 3 afterwards
  } cases[] = {
      {"Enter", "\"abc\" Enter \"12\" Esc", "   12", "     "},
      {"Tab", "\"abc\" Tab \"12\" Esc", "   12", "     "},
      {"a second Enter moves on", "\"abc\" Enter Enter \"de\" Esc", "     ", "de   "},
      {"a key other than Enter is typed", "\"abc\" \"7\" Enter \"de\" Esc", "    7", "de   "},
  };
  Open("C", 11, {{1, 1, 3, 3, 1}, {2, 1, 5, 2, 3}, {3, 1, 5, 5, 1}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int row = 1; row <= 3; ++row) console::PaintBox(row, 1, row, 5, 0x70);
    for (int row = 1; row <= 3; ++row) {
      console::Locate(row, 1);
      console::PrintColored(row == 1 ? "   " : "     ", -1);
    }
    Run(c.keys, 1);
    EXPECT_EQ(Span(2, 1, 5), c.second);
    EXPECT_EQ(Span(3, 1, 5), c.third);
  }
}

// A number outside the range the program gives for its field is told on row 25 with the
// range and the old value; the field keeps the cursor until it is put right: typed again,
// taken back with Backspace, blanked with F5, or the old value put back with Esc (still in
// the field) or with a Tab after the refusal (moving on). F1 is handed on with the value
// still typed.
TEST_F(FormEditor, ARefusedNumberIsPutRightInItsField) {
  struct Case {
    const char* keys;
    const char* shown;  // field 1 afterwards
    int field;          // where the visits ended
    int exit;           // scan code, or the ordinary key's code
  } cases[] = {
      {"\"150\" Enter \"99\" Enter Esc", " 99", 2, console::ch::kEsc},
      {"\"150\" Esc Esc", " 40", 1, console::ch::kEsc},
      {"\"150\" Enter Esc Esc", " 40", 1, console::ch::kEsc},
      {"\"150\" Enter BkSp Enter Esc", " 15", 2, console::ch::kEsc},
      {"\"150\" Enter BkSp BkSp \"2\" Enter Esc", " 12", 2, console::ch::kEsc},
      {"\"150\" Enter F5", "   ", 1, console::scan::kF5},
      {"\"150\" F5", "   ", 1, console::scan::kF5},
      {"\"150\" Enter Tab Esc", " 40", 2, console::ch::kEsc},
      {"\"150\" Tab Esc", " 40", 2, console::ch::kEsc},
      {"\"150\" F1", "150", 1, console::scan::kF1},
  };
  Open("R", 5, {{1, 1, 3, 2, 3}, {2, 1, 3, 2, 3}});
  s.fieldRange = [](const FormSession&, int f, double v) {
    return f == 1 && v > 100 ? std::string("Hills is a percentage: 0 to 100.") : std::string();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    console::Locate(1, 1);
    console::PrintColored(" 40", -1);
    EditExit last;
    EXPECT_EQ(Run(c.keys, 1, &last), c.field);
    EXPECT_EQ(Span(1, 1, 3), c.shown);
    EXPECT_EQ(last.code == 1 ? static_cast<unsigned char>(last.key.at(0)) : last.code, c.exit);
  }
  console::Locate(1, 1);
  console::PrintColored(" 40", -1);
  EXPECT_THROW(Run("\"150\" Enter", 1), console::ScriptExhausted);  // still in the field
  EXPECT_NE(console::RowText(25).find("Hills is a percentage: 0 to 100.  Type it again, or Esc for 40."),
            std::string::npos);
}

TEST_F(FormEditor, DateFieldsArePartsAndChecked) {
  Open("D", 5, {{1, 10, 19, 2, 6}, {2, 10, 19, 2, 6}});
  for (int row : {1, 2}) {
    console::Locate(row, 10);
    console::PrintColored("  -  -    ", -1);
  }
  EXPECT_EQ(Run("\"1\" Enter \"5\" Enter \"89\" Enter Esc", 1), 2);
  EXPECT_EQ(Span(1, 10, 19), "01-05-1989");
  EXPECT_EQ(console::HeadlessBellCount(), 0);
  // 02 30 90 beeps and the date is edited again from its first part.
  Run("\"02\" \"30\" \"90\" Enter \"03\" \"01\" \"90\" Enter Esc", 2);
  EXPECT_EQ(Span(2, 10, 19), "03-01-1990");
  EXPECT_EQ(console::HeadlessBellCount(), 1);
  // 02 and 03 with an empty year part is not a date either.
  console::Locate(2, 10);
  console::PrintColored("  -  -    ", -1);
  // (The first Enter only confirms the move into the year that "03" made by itself.)
  Run("\"02\" \"03\" Enter Enter \"1\" Enter \"1\" Enter \"26\" Enter Esc", 2);
  EXPECT_EQ(Span(2, 10, 19), "01-01-2026");
  EXPECT_EQ(console::HeadlessBellCount(), 1);
  // A date refused after its year was typed full is typed again from its first part, and
  // the Enter that followed the year confirms nothing more.
  console::Locate(2, 10);
  console::PrintColored("  -  -    ", -1);
  Run("\"13452026\" Enter \"12232026\" Esc", 2);
  EXPECT_EQ(Span(2, 10, 19), "12-23-2026");
  EXPECT_EQ(console::HeadlessBellCount(), 1);
  // The picture's own separators, typed, are passed over where a part moved on by itself
  // and end the part where it did not.
  struct Typed {
    const char* keys;
    const char* shown;
  } typed[] = {
      {"\"03-01-2026\"", "03-01-2026"},
      {"\"3/1/2026\"", "03-01-2026"},
      {"\"12-2-2026\"", "12-02-2026"},
  };
  for (const Typed& t : typed) {
    console::Locate(2, 10);
    console::PrintColored("  -  -    ", -1);
    Run(std::string(t.keys) + " Esc", 2);
    EXPECT_EQ(Span(2, 10, 19), t.shown) << t.keys;
    EXPECT_EQ(console::HeadlessBellCount(), 0) << t.keys;
  }
  // Left in the first part leaves the field backwards.
  EXPECT_EQ(Run("Left Esc", 2), 1);
}

TEST_F(FormEditor, CompositeFieldsMoveBetweenParts) {
  Open("P", 20, {{1, 1, 14, 10, 7}, {2, 1, 10, 9, 9}});
  console::Locate(1, 1);
  console::PrintColored("(   )    -    ", -1);
  EXPECT_EQ(Run("\"800\" \"555\" \"0199\" \"12345\" Left \"9\" Esc", 1), 2);
  EXPECT_EQ(Span(1, 1, 14), "(800) 555-0199");
  EXPECT_EQ(Span(2, 1, 10), "9         ");  // back in the first part, which the digit blanks
  EXPECT_EQ(Run("Left Esc", 2), 1);
}

TEST_F(FormEditor, TwoValueFieldFlipsWithTheBlankAndMovesOnAValue) {
  Open("Y", 3, {{1, 1, 1, 1, 14, "", 0, 0, "", 0, 0, 'Y', 'N'}, {2, 1, 1, 1, 1}});
  EXPECT_EQ(Run("Space Esc", 1), 1);
  EXPECT_EQ(Span(1, 1, 1), "N");  // blank showed Y first, the blank key flipped it
  EXPECT_EQ(Run("Space Space \"y\" Esc", 1), 2);
  EXPECT_EQ(Span(1, 1, 1), "Y");
  EXPECT_EQ(Run("\"x\" \"n\" Esc", 1), 2);  // other keys are ignored
  EXPECT_EQ(Span(1, 1, 1), "N");
}

TEST_F(FormEditor, ChoiceFieldTakesTheRecordNumberOfTheChosenEntry) {
  fixture::WriteForm("BIKE", 17, {{1, 1, 12, 12, 1}, {1, 14, 17, 4, 1}});
  fixture::WriteRecords("BIKE", {Rec().Text("Road", 12).Text("R1", 4),
                                 Rec('!').Text("Old", 12).Text("O1", 4),
                                 Rec().Text("Tandem", 12).Text("T2", 4)});
  Open("RIDE", 9,
       {{5, 10, 17, 2, 13, "BIKE", 1}, {5, 30, 33, 4, 11, "BIKE", 2}, {6, 1, 4, 2, 3}},
       {Rec().Int(1).Text("R1", 4).Int(0)});
  ShowRecord(s, 1, 1, 0);
  EXPECT_EQ(Span(5, 10, 17), "Road    ");
  EXPECT_EQ(Run("Space Down Enter Esc", 1, nullptr), 2);
  EXPECT_EQ(CellInt(s, 1, 1), 3);  // entry 2 is record 3: record 2 is deleted
  EXPECT_EQ(Span(5, 10, 17), "Tandem  ");
  EXPECT_EQ(Span(5, 30, 33), "T2  ");  // the field of the same look-up file follows
  EXPECT_EQ(console::CellAttr(console::CellAt(5, 10)), 0x70);  // the marker is gone
  // F5 clears the field and stores record 0.
  ClearField(s, 1);
  EXPECT_EQ(CellInt(s, 1, 1), 0);
  EXPECT_EQ(Span(5, 10, 17), std::string(8, ' '));
}

// Esc in an open list takes nothing and leaves the cursor on the field; a letter reaches an
// entry that starts with a mark ("!Hill repeat" by H).
TEST_F(FormEditor, ChoiceListsStayOnEscAndFindMarkedEntriesByTheirLetter) {
  fixture::WriteForm("TYPES", 13, {{1, 1, 12, 12, 1}});
  fixture::WriteRecords("TYPES", {Rec().Text("Easy", 12), Rec().Text("!Hill repeat", 12),
                                  Rec().Text("Long", 12)});
  Open("RIDE", 5, {{5, 10, 21, 2, 13, "TYPES", 1}, {6, 1, 4, 2, 3}}, {Rec().Int(1).Int(0)});
  ShowRecord(s, 1, 1, 0);
  EditExit last;
  EXPECT_EQ(Run("Space Esc Esc", 1, &last), 1);
  EXPECT_TRUE(last.IsKey(console::ch::kEsc));
  EXPECT_EQ(CellInt(s, 1, 1), 1);
  EXPECT_EQ(Run("\"h\" Enter Esc", 1, &last), 2);
  EXPECT_EQ(CellInt(s, 1, 1), 2);
  EXPECT_EQ(Span(5, 10, 21), "!Hill repeat");
  // In the open list too.
  EXPECT_EQ(Run("Space \"l\" \"H\" Enter Esc", 1, &last), 2);
  EXPECT_EQ(CellInt(s, 1, 1), 2);
}

// A click ends the field's editing; the form goes to the field under it, and stays where
// the click is on no field.
TEST_F(FormEditor, AClickMovesToTheFieldUnderIt) {
  Open("K", 9, {{3, 2, 10, 2, 3}, {3, 20, 40, 2, 3}, {5, 25, 35, 2, 3}, {7, 1, 5, 2, 3}});
  console::StartHeadlessConsole("");
  console::QueueTypedKey(console::KeyEvent::Click(5, 30));
  const Visit v = VisitField(s, 1, Visit{});
  EXPECT_EQ(v.exit.code, console::scan::kClick);
  EXPECT_EQ(NextField(s, 1, v.exit, v.cursorColumn), 3);
  struct Case {
    int row, col, from, to;
  } cases[] = {
      {3, 10, 3, 1},  // the field's last column
      {3, 20, 1, 2},  // its first
      {7, 3, 2, 4},
      {3, 15, 2, 2},  // between two fields: stays
      {25, 2, 4, 4},  // the key line is no field
  };
  for (const Case& c : cases) {
    console::QueueTypedKey(console::KeyEvent::Click(c.row, c.col));
    ASSERT_TRUE(console::ReadKey().IsClick());
    EXPECT_EQ(NextField(s, c.from, v.exit, 1), c.to) << c.row << "," << c.col;
  }
}

TEST_F(FormEditor, UpAndDownFollowScreenPositions) {
  Open("U", 9, {{3, 2, 10, 2, 3}, {3, 20, 40, 2, 3}, {5, 25, 35, 2, 3}, {7, 1, 5, 2, 3}});
  EditExit up{console::scan::kUp, ""}, down{console::scan::kDown, ""};
  EXPECT_EQ(NextField(s, 3, up, 30), 2);
  EXPECT_EQ(NextField(s, 3, up, 12), 2);   // the leftmost field ending at or right of 12
  EXPECT_EQ(NextField(s, 3, up, 50), 2);   // every field ends left: the row's last field
  EXPECT_EQ(NextField(s, 1, up, 5), 4);    // from field 1 to field N
  EXPECT_EQ(NextField(s, 1, down, 5), 3);  // the row's first field when all start right
  EXPECT_EQ(NextField(s, 3, down, 30), 4);
  EXPECT_EQ(NextField(s, 4, down, 3), 1);
  EXPECT_EQ(NextField(s, 2, down, 30), 3);
  FormSession only;
  fixture::WriteForm("O", 5, {{3, 2, 10, 2, 3}, {5, 25, 35, 2, 3}});
  ASSERT_EQ(RecordsOf(OpenForm(only, "O")), 0);
  EXPECT_EQ(NextField(only, 2, up, 30), 1);
  EditExit tab{1, "\t"}, backTab{console::scan::kShiftTab, ""};
  EXPECT_EQ(NextField(s, 4, tab, 1), 1);
  EXPECT_EQ(NextField(s, 1, backTab, 1), 4);
  EXPECT_EQ(NextField(s, 2, EditExit{console::scan::kCtrlEnd, ""}, 1), 4);
  EXPECT_EQ(NextField(s, 2, EditExit{console::scan::kF2, ""}, 1), 0);
}

TEST_F(FormEditor, ProtectedFieldsArePassedOverInTheDirectionOfTravel) {
  Open("PR", 7, {{1, 1, 2, 2, 1}, {2, 1, 2, 2, 1, "", 0, 0, "", 0, 1}, {3, 1, 2, 2, 1}});
  EXPECT_EQ(Run("Down Esc", 1), 3);
  EXPECT_EQ(Run("S-Tab Esc", 3), 1);
  EXPECT_EQ(Run("Up Esc", 3), 1);
  // While criteria are entered a protected field is edited.
  s.mode = EntryMode::kCriteria;
  EXPECT_EQ(Run("Down Esc", 1), 2);
}

// Every move ends on a field that can be typed into, or stays: a move onto a protected
// first or last field goes on inward, and a form of protected fields only does not loop.
TEST_F(FormEditor, MovesNeverEndOnAProtectedFieldNorLoop) {
  Open("PL", 9, {{1, 1, 2, 2, 1, "", 0, 0, "", 0, 1}, {2, 1, 2, 2, 1}, {3, 1, 2, 2, 1},
                 {4, 1, 2, 2, 1, "", 0, 0, "", 0, 1}});
  struct Case {
    const char* keys;
    int from, stop;
  } cases[] = {
      {"C-End", 2, 3},  {"C-Home", 3, 2}, {"Down", 3, 2},  {"Up", 2, 3},
      {"Tab", 3, 2},    {"S-Tab", 2, 3},  {"C-End C-Home", 2, 2},
  };
  // The form loop with a bound: the field it ends in, and whether it ended.
  auto walk = [&](FormSession& form, const std::string& keys, int f, EditExit* last) {
    Keys(keys);
    Visit v;
    for (int visits = 0; visits < 50; ++visits) {
      v = VisitField(form, f, v);
      const int next = NextField(form, f, v.exit, v.cursorColumn);
      if (next == 0) {
        *last = v.exit;
        return f;
      }
      f = next;
    }
    return 0;
  };
  EditExit last;
  for (const auto& c : cases)
    EXPECT_EQ(walk(s, std::string(c.keys) + " Esc", c.from, &last), c.stop) << c.keys;
  // All fields protected: the keys still arrive, and a move stays where it is.
  FormSession all;
  fixture::WriteForm("AP", 5,
                     {{1, 1, 2, 2, 1, "", 0, 0, "", 0, 1}, {2, 1, 2, 2, 1, "", 0, 0, "", 0, 1}});
  ASSERT_EQ(RecordsOf(OpenForm(all, "AP")), 0);
  EXPECT_EQ(walk(all, "C-End Tab F2", 1, &last), 1);
  EXPECT_EQ(last.code, console::scan::kF2);
}

// Tab and Shift-Tab move on from every kind of field; on a choice field a letter opens the
// list at the first entry starting with it, and Enter or the blank opens it where it is.
TEST_F(FormEditor, TabMovesOnFromChoiceAndTwoValueFields) {
  fixture::WriteForm("KIND", 13, {{1, 1, 12, 12, 1}});
  fixture::WriteRecords("KIND", {Rec().Text("Easy", 12), Rec().Text("Long", 12),
                                 Rec().Text("Race", 12), Rec().Text("Recovery", 12)});
  Open("TV", 8, {{1, 1, 4, 2, 1}, {2, 1, 8, 2, 13, "KIND", 1},
                 {3, 1, 1, 1, 14, "", 0, 0, "", 0, 0, 'N', 'Y'},
                 {4, 1, 4, 2, 1}});
  EXPECT_EQ(Run("Tab Tab Tab Esc", 1), 4);
  EXPECT_EQ(Span(2, 1, 8), "        ");  // no list was opened, nothing chosen
  EXPECT_EQ(Run("S-Tab S-Tab Esc", 4), 2);
  EXPECT_FALSE(s.formChanged);
  // A letter goes to the list: "r" picks the first entry with R, Down the next one.
  EXPECT_EQ(Run("\"r\" Down Enter Esc", 2), 3);
  EXPECT_EQ(Span(2, 1, 8), "Recovery");
  EXPECT_EQ(CellInt(s, 2, 1), 4);
  EXPECT_EQ(Run("Space Home Enter Esc", 2), 3);
  EXPECT_EQ(CellInt(s, 2, 1), 1);
}

// A choice field whose list has no entries says where they are kept; a letter typed there
// stays there (it does not land in the next field), and Enter moves on.
TEST_F(FormEditor, AnEmptyListSaysWhereItsEntriesAreKept) {
  struct Case {
    const char* file;
    const char* said;
  } cases[] = {{"MISC", "This list has no entries yet: add them under File > Miscellaneous."},
               {"BIKE", "This list has no bikes yet: add them under File > Bike File."},
               {"GEARS", "This list is empty: GEARS.DAT holds no records."}};
  for (const auto& c : cases) {
    fixture::WriteForm(c.file, 13, {{1, 1, 12, 12, 1}});
    fixture::WriteRecords(c.file, {});
    Open("RIDE", 5, {{5, 10, 21, 2, 13, c.file, 1}, {5, 30, 30, 1, 2}}, {Rec().Int(0).Text(" ", 1)});
    EXPECT_EQ(Run("\"c\" Space Enter Esc", 1), 2) << c.file;
    EXPECT_EQ(Span(5, 30, 30), " ") << c.file;
    EXPECT_EQ(Span(25, 2, 1 + static_cast<int>(std::strlen(c.said))), c.said);
    CloseForm(s);
  }
}

// An impossible date is told on row 25; Esc puts the date shown before back and goes on to
// the next field, still in the form.
TEST_F(FormEditor, AnImpossibleDateIsToldAndEscRestoresTheOldDate) {
  Open("DT", 5, {{1, 10, 19, 2, 6}, {2, 1, 4, 2, 1}});
  console::Locate(1, 10);
  console::PrintColored("03-15-2026", -1);
  EditExit last;
  Keys("\"02302026\" Snap Esc");
  const std::string dump = dir_ + "/dump.txt";
  setenv("VLTR_SCREEN_DUMP", dump.c_str(), 1);
  Visit v = VisitField(s, 1, Visit{});
  unsetenv("VLTR_SCREEN_DUMP");
  EXPECT_EQ(NextField(s, 1, v.exit, v.cursorColumn), 2);
  EXPECT_EQ(Span(1, 10, 19), "03-15-2026");
  const std::string screen = testdir::ReadFile(dump);
  EXPECT_NE(screen.find("02-30-2026 is not a date"), std::string::npos) << screen;
}

// A key a field refuses beeps instead of vanishing silently.
TEST_F(FormEditor, ARefusedKeyBeeps) {
  Open("RK", 3, {{1, 1, 4, 2, 3}});
  Run("\"17.5\" Enter Esc", 1);
  EXPECT_EQ(Span(1, 1, 4), " 175");
  EXPECT_EQ(console::HeadlessBellCount(), 1);
}

TEST_F(Editor, AskYesNo) {
  struct Case {
    const char* keys;
    int start, answer;
  } cases[] = {{"\"y\"", 0, 1},     {"\"N\"", 1, 0},          {"Enter", 1, 1}, {"Enter", 0, 0},
               {"Right Enter", 1, 0}, {"\"x\" Left Enter", 0, 1}, {"Esc", 1, 2}};
  for (const auto& c : cases) {
    Keys(c.keys);
    console::Locate(25, 7);
    EXPECT_EQ(AskYesNo("Save? ", c.start), c.answer) << c.keys;
  }
  Keys("Esc");
  console::Locate(25, 7);
  AskYesNo("Q", 1);
  EXPECT_EQ(Span(25, 7, 19), "Q( Yes   No )");
  EXPECT_EQ(console::CellAttr(console::CellAt(25, 10)), 112);  // "Yes" from c + len + 2
  EXPECT_EQ(console::CellAttr(console::CellAt(25, 12)), 112);
  EXPECT_EQ(console::CellAttr(console::CellAt(25, 16)), 3);    // "No " from c + len + 8
}

}  // namespace
}  // namespace forms

namespace forms {
namespace {

class ChoicePlacement : public fixture::DirTest {
 protected:
  // The screen while the list is open, from a dump taken by the key script.
  std::vector<std::string> ScreenWithListOpen(FormSession& s, int f) {
    const std::string dump = dir_ + "/dump.txt";
    std::filesystem::remove(dump);
    setenv("VLTR_SCREEN_DUMP", dump.c_str(), 1);
    Keys("Space Snap Esc Esc");  // Esc in the list stays on the field; the second leaves it
    bool changed = false;
    EditField(s, f, changed);
    unsetenv("VLTR_SCREEN_DUMP");
    std::vector<std::string> rows;
    std::ifstream in(dump);
    for (std::string line; std::getline(in, line) && line != "--";) rows.push_back(line);
    return rows;
  }
  // The 1-based column of the first frame corner in a row of UTF-8 text.
  static int CornerColumn(const std::string& row) {
    int col = 1;
    for (size_t i = 0; i < row.size(); ++col) {
      if (row.compare(i, 3, "\xE2\x95\x94") == 0) return col;  // the top-left corner
      unsigned char c = static_cast<unsigned char>(row[i]);
      i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    return 0;
  }
};

TEST_F(ChoicePlacement, LongListsOpenAtRowTwelveAndNarrowRoomMovesTheListLeft) {
  std::vector<Rec> names;
  for (int i = 1; i <= 20; ++i) names.push_back(Rec().Text("Name" + std::to_string(i), 10));
  fixture::WriteForm("NAMES", 11, {{1, 1, 10, 10, 1}});
  fixture::WriteRecords("NAMES", names);
  fixture::WriteForm("PICK", 5, {{5, 10, 19, 2, 13, "NAMES", 1}, {8, 60, 69, 2, 13, "NAMES", 1}});
  fixture::WriteRecords("PICK", {});
  FormSession s;
  ASSERT_EQ(RecordsOf(OpenForm(s, "PICK")), 0);
  // 20 entries from row 5 would pass row 23: the list opens at row 12, right of the field.
  auto rows = ScreenWithListOpen(s, 1);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(CornerColumn(rows[11]), 20);
  EXPECT_EQ(CornerColumn(rows[4]), 0);
  // A field ending at column 69 leaves no room on its right: the list starts at 75 - 10.
  rows = ScreenWithListOpen(s, 2);
  EXPECT_EQ(CornerColumn(rows[11]), 65);
}

}  // namespace
}  // namespace forms
