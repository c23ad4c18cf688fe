// The gear calculator's form loop over the installed form: storing, browsing over deleted
// sets, deleting, the tables' keys and the save question.
#include "gearcalc/vltrgc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/errortrap.h"
#include "console/screen.h"
#include "tests/support/headless_console.h"
#include "tests/gearcalc/calc_run.h"
#include "tests/support/temp_dir.h"

namespace gearcalc {
namespace {

namespace fs = std::filesystem;

constexpr int kRecordLength = 78;

// A gear set of 1 chainring (42) and 2 cogs (13, 15) typed from field 1; the cursor ends
// back on field 1, the teeth fields not in use being passed over.
std::string TypeSet(const std::string& title) {
  return "\"" + title + "\" Enter Enter Enter \"2\" Enter \"1\" \"27\" Enter \"90\" Enter \"n\" "
         "\"42\" \"13\" \"15\" ";
}

std::string Record(const std::string& title, bool deleted = false) {
  std::string r(kRecordLength, ' ');
  r.replace(1, title.size(), title);
  if (deleted) r[0] = r[1] = '!';
  return r;
}

class VltrgcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services::InstallErrorTrap({services::TrapPolicy::kContinueNotDone});
    for (const char* f : {"VLTRGC.FRM", "VLTRGC.VLL", "VLTRLIB.VLL"})
      fs::copy_file(fs::path(VLTR_SHARE_DIR) / f, dir_ / f);
  }
  void StoreSets(const std::vector<std::string>& records) {
    std::string bytes;
    for (const auto& r : records) bytes += r;
    calctest::WriteFile(dir_ / "vltrgc.DAT", bytes);
  }
  // Runs the calculator on the script; true when the user left it.
  bool Run(const std::string& script) {
    console::StartHeadlessConsole(script);
    console::Screen() = console::ScreenBuffer{};
    c_ = Calculator{};
    c_.startup = console::RunStartup("");
    if (!StartCalculator(c_)) return true;
    try {
      RunFormLoop(c_);
    } catch (const console::ScriptExhausted&) {
      forms::CloseForm(c_.form);
      return false;
    }
    forms::CloseForm(c_.form);
    return true;
  }
  std::string File() const { return calctest::ReadFile(dir_ / "vltrgc.DAT"); }
  std::string StoredTitle(int r) const { return File().substr((r - 1) * kRecordLength + 1, 12); }
  static std::string ShownTitle() { return console::ReadScreenText(3, 12, 12); }
  void ExpectAt(int current, bool newSet, int count) const {
    EXPECT_EQ(c_.currentGearSet, current);
    EXPECT_EQ(c_.newSetShown, newSet);
    EXPECT_EQ(c_.gearSetCount, count);
  }

  testdir::TempDir temp_;
  const fs::path& dir_ = temp_.path();
  Calculator c_;
};

TEST_F(VltrgcTest, TheFormDefinitionHasTheGearSetFields) {
  Run("");
  EXPECT_EQ(forms::FieldCount(c_.form), field::kLast);
  EXPECT_EQ(forms::RecordLength(c_.form), kRecordLength);
}

TEST_F(VltrgcTest, FirstSetOfAnEmptyFileThenPreviousShowsTheBlankFormAgain) {
  EXPECT_FALSE(Run(TypeSet("Road") + "F2"));
  ExpectAt(1, true, 1);
  EXPECT_EQ(File().size(), static_cast<size_t>(kRecordLength));
  EXPECT_EQ(StoredTitle(1), "Road        ");
  EXPECT_FALSE(fs::exists(dir_ / "VLTRGCX.DAT"));  // ten cogs or fewer: nothing beside it
  EXPECT_EQ(ShownTitle(), std::string(12, ' '));
  // Row 25 says so until the next key.
  EXPECT_NE(console::RowText(25).find("Saved.  It is gear set 1"), std::string::npos);
  // F3 from there shows the set just saved, F4 from the blank form the first set.
  for (const char* key : {"F3", "F4"}) {
    SCOPED_TRACE(key);
    fs::remove(dir_ / "vltrgc.DAT");
    EXPECT_FALSE(Run(TypeSet("Road") + "F2 " + key));
    ExpectAt(1, false, 1);
    EXPECT_EQ(ShownTitle(), "Road        ");
    EXPECT_EQ(console::ReadScreenText(25, 1, 9), " F1-Help ");
  }
}

TEST_F(VltrgcTest, NextFromTheBlankFormIsRecordOneAndPreviousFromOneIsTheBlankForm) {
  StoreSets({Record("One"), Record("Two")});
  EXPECT_FALSE(Run("F4"));
  ExpectAt(1, false, 2);
  EXPECT_EQ(ShownTitle(), "One         ");
  EXPECT_FALSE(Run("F4 F3"));
  ExpectAt(3, true, 2);
  EXPECT_EQ(ShownTitle(), std::string(12, ' '));
  // The sets and the blank form in a cycle.
  EXPECT_FALSE(Run("F4 F4 F4 F4"));
  ExpectAt(1, false, 2);
}

TEST_F(VltrgcTest, BrowsingPassesOverDeletedSets) {
  struct Case {
    const char* what;
    std::vector<std::string> records;
    const char* keys;
    int current;
    bool newSet;
  } cases[] = {
      {"back over a run to the first one kept", {Record("One"), Record("Two"), Record("x", true), Record("x", true)}, "F3", 2, false},
      {"back over a run down to record 1, shown deleted", {Record("x", true), Record("x", true), Record("x", true)}, "F3", 1, false},
      {"forward over a run", {Record("One"), Record("x", true), Record("Three")}, "F4 F4", 3, false},
      {"forward past the last: the blank form", {Record("One"), Record("x", true)}, "F4 F4", 3, true},
      {"record 1 from the blank form even when deleted", {Record("x", true), Record("Two")}, "F4", 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    StoreSets(k.records);
    EXPECT_FALSE(Run(k.keys));
    ExpectAt(k.current, k.newSet, static_cast<int>(k.records.size()));
  }
}

TEST_F(VltrgcTest, DeleteAsksAndMarksTheStoredSet) {
  struct Case {
    const char* answer;
    bool deleted;
  } cases[] = {{"\"y\"", true},  {"\"Y\"", true},  {"Space", false}, {"\"n\"", false},
               {"\"x\"", false}, {"Enter", false}, {"Esc", false},  {"F7", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.answer);
    StoreSets({Record("One"), Record("Two"), Record("Three")});
    EXPECT_FALSE(Run(std::string("F4 F4 F7 ") + k.answer));
    EXPECT_EQ(StoredTitle(2)[0] == '!', k.deleted);
    EXPECT_EQ(File()[kRecordLength] == '!', k.deleted);
    EXPECT_EQ(StoredTitle(1), "One         ");
    // The next set (record 3) is shown after a deletion.
    ExpectAt(k.deleted ? 3 : 2, false, 3);
    EXPECT_EQ(console::ReadScreenText(25, 1, 9), " F1-Help ");
  }
}

TEST_F(VltrgcTest, TheQuestionOfDeleteStandsOnRow25) {
  StoreSets({Record("One")});
  EXPECT_FALSE(Run("F4 F7"));
  EXPECT_EQ(console::ReadScreenText(25, 2, 78), std::string(kDeleteQuestion));
  EXPECT_EQ(console::CellAttr(console::CellAt(25, 2)), 112);
  EXPECT_EQ(console::CursorColumn(), 58);
}

TEST_F(VltrgcTest, DeletingTheLastSetLetsTheNextNewSetTakeItsPlace) {
  StoreSets({Record("One"), Record("Two")});
  EXPECT_FALSE(Run("F3 F7 \"y\""));  // from the blank form back to record 2, deleted
  ExpectAt(2, true, 1);
  EXPECT_EQ(StoredTitle(2)[0], '!');
  StoreSets({Record("One"), Record("Two")});
  EXPECT_FALSE(Run("F3 F7 \"y\" " + TypeSet("New") + "F2"));
  EXPECT_EQ(File().size(), static_cast<size_t>(2 * kRecordLength));
  EXPECT_EQ(StoredTitle(2), "New         ");
  EXPECT_EQ(File()[kRecordLength], ' ');
  ExpectAt(2, true, 2);
}

TEST_F(VltrgcTest, DeleteOnTheBlankFormTouchesNothing) {
  StoreSets({Record("One")});
  // Also right after a new set was saved, when the blank form stands after it.
  EXPECT_FALSE(Run("F7 Snap " + TypeSet("Two") + "F2 F7 \"y\""));
  // Two error tones, and the notice of the stored form with its word on row 25.
  EXPECT_EQ(console::HeadlessBellCount(), 4);
  EXPECT_EQ(StoredTitle(1), "One         ");
  EXPECT_EQ(StoredTitle(2), "Two         ");
  ExpectAt(2, true, 2);
}

TEST_F(VltrgcTest, SaveAsNewKeepsTheFormAndWritesACopy) {
  StoreSets({Record("One")});
  EXPECT_FALSE(Run("F4 \"Copy\" S-F2"));
  EXPECT_EQ(StoredTitle(1), "One         ");
  EXPECT_EQ(StoredTitle(2), "Copy        ");
  EXPECT_EQ(ShownTitle(), "Copy        ");
  ExpectAt(1, false, 2);
  EXPECT_FALSE(c_.form.formChanged);
}

TEST_F(VltrgcTest, TableKeysDoNothingWhileACountIsZero) {
  for (const char* key : {"F5", "F6", "F8", "F9"}) {
    SCOPED_TRACE(key);
    // Cogs typed, chainrings not.
    EXPECT_FALSE(Run(std::string("Enter Enter Enter \"2\" Enter ") + key));
    EXPECT_EQ(console::ReadScreenText(19, 7, 27), std::string(27, ' '));
    EXPECT_EQ(console::ReadScreenText(21, 7, 27), std::string(27, ' '));
    EXPECT_EQ(console::HeadlessBellCount(), 0);
  }
}

TEST_F(VltrgcTest, TableKeysShowTheirTables) {
  const std::string set = TypeSet("Road");
  EXPECT_FALSE(Run(set + "F6"));
  EXPECT_EQ(console::ReadScreenText(19, 7, 27), " Feet Per Revolution Table ");
  EXPECT_EQ(console::ReadScreenText(5, 45, 6), " 22.84");
  EXPECT_FALSE(Run(set + "F8 F5"));
  EXPECT_EQ(console::ReadScreenText(19, 7, 27), "      Gear Inch Table      ");
  EXPECT_EQ(console::ReadScreenText(5, 45, 6), "  87.2");
  EXPECT_EQ(console::ReadScreenText(7, 45, 6), "  75.6");
}

TEST_F(VltrgcTest, CountsOutsideTheTablesAreRefused) {
  // 14 cogs and 6 chainrings beep and stay in the field until a count in range is typed.
  EXPECT_FALSE(Run("Enter Enter Enter \"14\" \"3\" Enter \"6\" \"2\""));
  EXPECT_EQ(console::HeadlessBellCount(), 2);
  EXPECT_EQ(console::ReadScreenText(7, 26, 2), " 3");
  EXPECT_EQ(console::ReadScreenText(8, 27, 1), "2");
  EXPECT_EQ(console::CursorRow(), 10);  // on to the wheel diameter
}

// A count out of range is told on row 25 with its range and keeps the cursor; the keys
// still work: Esc puts the old count back and stays (a second Esc leaves), a Tab after the
// refusal puts it back and moves on, F1 shows help.
TEST_F(VltrgcTest, ARefusedCountIsToldWithItsRange) {
  const std::string to = "Enter Enter Enter \"28\" ";
  EXPECT_FALSE(Run(to));
  EXPECT_NE(console::RowText(25).find("Cogs in use are 1 to 13."), std::string::npos);
  EXPECT_EQ(console::CursorRow(), 7);
  EXPECT_FALSE(Run(to + "Tab"));
  EXPECT_EQ(console::CursorRow(), 8);
  EXPECT_FALSE(Run("Enter Enter Enter Enter \"7\""));
  EXPECT_NE(console::RowText(25).find("Chainrings are 1 to 5."), std::string::npos);
  EXPECT_FALSE(Run(to + "Esc"));
  EXPECT_EQ(console::CursorRow(), 7);
  EXPECT_TRUE(Run(to + "Esc Esc"));
  EXPECT_FALSE(Run(to + "F1"));
  EXPECT_NE(console::ReadScreenText(5, 1, 80).find("GEAR CALCULATOR"), std::string::npos);
  // A count in range brings the key line back.
  EXPECT_FALSE(Run(to + "\"9\" Enter"));
  EXPECT_EQ(console::ReadScreenText(25, 1, 9), " F1-Help ");
  EXPECT_EQ(console::CursorRow(), 8);
}

// A title typed past its line in the middle of a word takes the word on to the next line.
TEST_F(VltrgcTest, ATitleWrapsByWords) {
  EXPECT_FALSE(Run("\"Touring bike with triple\""));
  EXPECT_EQ(console::ReadScreenText(3, 12, 12), "Touring     ");
  EXPECT_EQ(console::ReadScreenText(4, 12, 12), "bike with   ");
  EXPECT_EQ(console::ReadScreenText(5, 12, 12), "triple      ");
  EXPECT_EQ(console::CursorRow(), 5);
  EXPECT_EQ(console::CursorColumn(), 18);
}

TEST_F(VltrgcTest, TeethAreSortedAndUnusedFieldsPassedOver) {
  // Cogs 21, 13, 17 with three in use show 13, 17, 21 once the last is left; from there
  // Enter passes over cogs 4 to 10 to field 1, and Shift-Tab back over them to cog 3.
  EXPECT_FALSE(Run("Enter Enter Enter \"3\" Enter \"1\" \"27\" Enter \"90\" Enter \"n\" \"42\" "
                   "\"21\" \"13\" \"17\" Snap S-Tab"));
  EXPECT_EQ(console::ReadScreenText(5, 42, 2), "13");
  EXPECT_EQ(console::ReadScreenText(7, 42, 2), "17");
  EXPECT_EQ(console::ReadScreenText(9, 42, 2), "21");
  EXPECT_EQ(console::CursorRow(), 9);
  EXPECT_EQ(console::CursorColumn(), 42);
}

// A 1 x 12 set: typed one row a cog, the largest cog first; the sorted teeth of cogs 1 to 10
// go into the set's record as ever and cogs 11 and 12 into record 1 of VLTRGCX.DAT.
const char* const kWideSet =
    "\"Eagle\" Enter Enter Enter \"12\" Enter \"1\" \"29\" Enter \"90\" Enter \"n\" \"40\" "
    "\"51\" \"10\" \"12\" \"14\" \"16\" \"18\" \"21\" \"24\" \"28\" \"32\" \"36\" \"42\" ";

int16_t IntAt(const std::string& bytes, size_t at) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

TEST_F(VltrgcTest, ASetOfTwelveCogsIsShownOneRowACogAndStoredBesideItsRecord) {
  EXPECT_FALSE(Run(std::string(kWideSet) + "F2 F3"));
  ExpectAt(1, false, 1);
  // The table one row a cog under the chainrings: 40 / 10 x 29 = 116.0 ... 40 / 51 x 29 = 22.7.
  const int cogs[] = {10, 12, 14, 16, 18, 21, 24, 28, 32, 36, 42, 51};
  for (int c = 1; c <= 12; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(console::ReadScreenText(c + 4, 42, 2), std::to_string(cogs[c - 1]));
    EXPECT_EQ(console::ReadScreenText(c + 4, 44, 1), "\xB3");
  }
  EXPECT_EQ(console::ReadScreenText(5, 45, 6), " 116.0");
  EXPECT_EQ(console::ReadScreenText(16, 45, 6), "  22.7");
  EXPECT_EQ(console::ReadScreenText(17, 42, 37), std::string(37, ' '));
  EXPECT_EQ(console::ReadScreenText(21, 7, 27), "  Gear Inch Span =  93.3   ");  // 116 - 22.745
  EXPECT_EQ(console::ReadScreenText(22, 7, 27), "   Span Average =  8.478   ");  // / 11
  // The cog fields take the input colour wherever they stand.
  EXPECT_EQ(console::CellAttr(console::CellAt(6, 42)), console::CellAttr(console::CellAt(5, 42)));
  EXPECT_EQ(console::CellAttr(console::CellAt(16, 42)), console::CellAttr(console::CellAt(5, 42)));

  const std::string set = File();
  ASSERT_EQ(set.size(), static_cast<size_t>(kRecordLength));
  EXPECT_EQ(IntAt(set, 37), 12);  // the cog count
  for (int k = 0; k < 10; ++k) EXPECT_EQ(IntAt(set, 58 + 2 * static_cast<size_t>(k)), cogs[k]) << k;
  const std::string wide = calctest::ReadFile(dir_ / "VLTRGCX.DAT");
  ASSERT_EQ(wide.size(), 7u);
  EXPECT_EQ(wide[0], ' ');
  EXPECT_EQ(IntAt(wide, 1), 42);
  EXPECT_EQ(IntAt(wide, 3), 51);
  EXPECT_EQ(IntAt(wide, 5), 0);
}

TEST_F(VltrgcTest, F9PrintsEveryCogOfAWiderSet) {
  EXPECT_FALSE(Run(std::string(kWideSet) + "F9 \"f\" \"wide.txt\" Enter \"n\""));
  const std::string printed = calctest::ReadFile(dir_ / "wide.txt");
  for (const char* line : {"\r\n 40x10 +", "\r\n 40x42 +", "\r\n 40x51 +", "51|  22.7"})
    EXPECT_NE(printed.find(line), std::string::npos) << line;
}

// Cogs 11 to 13 that cannot be written keep the set from being stored at all: it is never
// stored without them.
TEST_F(VltrgcTest, AWiderSetWhoseCogsCannotBeKeptIsNotStored) {
  fs::create_directory(dir_ / "VLTRGCX.DAT");
  EXPECT_FALSE(Run(std::string(kWideSet) + "F2"));
  EXPECT_EQ(File().size(), 0u);
  EXPECT_TRUE(c_.form.formChanged);
  EXPECT_NE(console::RowText(25).find("VLTRGCX.DAT"), std::string::npos) << console::RowText(25);
}

TEST_F(VltrgcTest, FewerCogsPutTheFieldsBackInTheirRows) {
  // From 12 cogs back to 8: cog 2 stands at row 7 again, with the grid between the cogs.
  EXPECT_FALSE(Run(std::string(kWideSet) + "C-Home Enter Enter Enter \"8\" Enter"));
  EXPECT_EQ(console::ReadScreenText(7, 42, 2), "12");
  EXPECT_EQ(console::ReadScreenText(6, 42, 3), "\xC4\xC4\xC5");
  EXPECT_EQ(console::ReadScreenText(19, 42, 2), "28");  // cog 8
  EXPECT_EQ(console::ReadScreenText(21, 42, 37), std::string(37, ' '));
  EXPECT_EQ(console::CellAttr(console::CellAt(6, 42)), console::CellAttr(console::CellAt(4, 42)));
  // Stored so, the set has no cogs beside it.
  EXPECT_FALSE(Run(std::string(kWideSet) + "C-Home Enter Enter Enter \"8\" Enter F2"));
  EXPECT_EQ(IntAt(File(), 37), 8);
  EXPECT_FALSE(fs::exists(dir_ / "VLTRGCX.DAT"));
}

TEST_F(VltrgcTest, MovesPassThroughTheCogsPastTheTenth) {
  struct Case {
    const char* keys;
    int row;
  } cases[] = {
      {"C-End", 16},                      // the last cog in use, the twelfth
      {"C-Home S-Tab", 16},               // back from the first field
      {"C-End Up", 15},                   // cog 11
      {"C-End Up Up Down Down", 16},
      {"C-End Tab", 3},                   // after the last cog: field 1
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keys);
    EXPECT_FALSE(Run(std::string(kWideSet) + k.keys));
    EXPECT_EQ(console::CursorRow(), k.row);
  }
}

TEST_F(VltrgcTest, EscOnAChangedFormAnsweredYesSavesAndStays) {
  StoreSets({Record("One")});
  EXPECT_FALSE(Run("F4 \"Uno\" Esc Enter"));
  EXPECT_EQ(StoredTitle(1), "Uno         ");
  EXPECT_EQ(ShownTitle(), "Uno         ");
  ExpectAt(1, false, 1);
  EXPECT_FALSE(c_.form.formChanged);
  // A further Esc leaves.
  EXPECT_TRUE(Run("F4 \"Uno\" Esc Enter Esc"));
  // No leaves without saving; Esc stays.
  EXPECT_TRUE(Run("F4 \"Eins\" Esc \"n\""));
  EXPECT_EQ(StoredTitle(1), "Uno         ");
  EXPECT_FALSE(Run("F4 \"Eins\" Esc Esc"));
  EXPECT_EQ(ShownTitle(), "Eins        ");
  EXPECT_TRUE(c_.form.formChanged);
  // An unchanged form leaves at once.
  EXPECT_TRUE(Run("F4 Esc"));
  // A new set saved so goes to the file, and the fresh blank form starts at its first field.
  EXPECT_FALSE(Run("\"Two\" Enter Enter Esc Enter"));
  EXPECT_EQ(StoredTitle(2), "Two         ");
  ExpectAt(2, true, 2);
  EXPECT_EQ(console::CursorRow(), 3);
  EXPECT_EQ(console::CursorColumn(), 12);
}

TEST_F(VltrgcTest, BrowsingAsksToSaveAChangedSet) {
  StoreSets({Record("One"), Record("Two")});
  // Yes saves record 1 before record 2 is shown; Esc keeps record 1 on screen.
  EXPECT_FALSE(Run("F4 \"Uno\" F4 \"y\""));
  EXPECT_EQ(StoredTitle(1), "Uno         ");
  ExpectAt(2, false, 2);
  EXPECT_FALSE(Run("F4 \"Eins\" F4 Esc"));
  ExpectAt(1, false, 2);
  EXPECT_EQ(StoredTitle(1), "Uno         ");
  EXPECT_EQ(ShownTitle(), "Eins        ");
}

TEST_F(VltrgcTest, AFullFileOpensOnItsLastSetAndTakesNoNewOne) {
  std::vector<std::string> records(forms::kFullFileRecords, Record("Old"));
  StoreSets(records);
  const size_t size = static_cast<size_t>(forms::kFullFileRecords) * kRecordLength;
  // Save as new: the notice, a key, and the calculator leaves without writing.
  EXPECT_TRUE(Run("S-F2 \"k\""));
  EXPECT_NE(console::ReadScreenText(10, 1, 80).find("THIS FILE IS FULL"), std::string::npos);
  EXPECT_EQ(File().size(), size);
  // The set shown is still written back: that appends nothing.
  EXPECT_FALSE(Run("\"Last\" F2"));
  ExpectAt(forms::kFullFileRecords, false, forms::kFullFileRecords);
  EXPECT_EQ(File().size(), size);
  EXPECT_EQ(StoredTitle(forms::kFullFileRecords), "Last        ");
  // From the blank form after the last set a new one is refused the same way.
  EXPECT_TRUE(Run("F4 " + TypeSet("New") + "F2 \"k\""));
  EXPECT_EQ(File().size(), size);
}

TEST_F(VltrgcTest, F9PrintsTheGraphsOfTheSetShown) {
  EXPECT_FALSE(Run(TypeSet("Road") + "F9 \"f\" \"gears.txt\" Enter \"n\""));
  const std::string printed = calctest::ReadFile(dir_ / "gears.txt");
  EXPECT_NE(printed.find("Road---Gear Inch Table"), std::string::npos);
  EXPECT_NE(printed.find("\r\n 42x13 +"), std::string::npos);
  EXPECT_NE(printed.find("\r\n 42x15 +"), std::string::npos);
  EXPECT_EQ(printed.find(" 42x17"), std::string::npos);  // cog 3 is not in use
  EXPECT_EQ(console::ReadScreenText(19, 7, 27), "      Gear Inch Table      ");
}

// The second page is the calculator's own keys, not the forms' (whose F5 and F9 differ).
TEST_F(VltrgcTest, HelpShowsTheCalculatorsPageThenItsKeys) {
  EXPECT_FALSE(Run("F1"));
  EXPECT_NE(console::ReadScreenText(5, 1, 80).find("GEAR CALCULATOR"), std::string::npos);
  EXPECT_FALSE(Run("F1 Space"));
  EXPECT_NE(console::ReadScreenText(3, 1, 80).find("Gear calculator: the keys"), std::string::npos);
  EXPECT_EQ(console::ReadScreenText(1, 1, 80).find("VLTRLOG  Help"), std::string::npos);
  EXPECT_FALSE(Run("F1 Space Space"));
  EXPECT_NE(console::ReadScreenText(5, 1, 80).find("GEAR CALCULATOR"), std::string::npos);
  EXPECT_FALSE(Run("F1 Esc"));
  EXPECT_EQ(console::ReadScreenText(3, 4, 5), "Title");
}

TEST(VltrgcProgram, LeavingStartsTheMainLogWithTheKeysLeft) {
  calctest::Logbook book("vltrgc", {"VLTRGC.FRM", "VLTRGC.VLL", "VLTRLIB.VLL"});
  EXPECT_EQ(book.Run("Esc \"x\""), 0);
  EXPECT_TRUE(book.Returned());
  EXPECT_EQ(book.File("returned.txt"), "started \"x\"");
  EXPECT_EQ(book.File("vltrgc.DAT").size(), 0u);
}

TEST(VltrgcProgram, AMissingScreenLibraryIsToldAndTheMainLogComesBack) {
  calctest::Logbook book("vltrgc", {"VLTRGC.FRM", "VLTRLIB.VLL"});
  book.Run("Snap \"k\"");
  const auto screens = book.Screens();
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(calctest::Logbook::RowOf(screens[0], 25).find("vltrgc.VLL lacks"), std::string::npos);
  EXPECT_TRUE(book.Returned());
}

}  // namespace
}  // namespace gearcalc
