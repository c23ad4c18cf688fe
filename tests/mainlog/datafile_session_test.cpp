// Data-file sessions run in-process on a headless console: the file limits, the index
// capacity and a record that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "services/errortrap.h"
#include "console/screen.h"
#include "services/screenlib.h"
#include "services/text.h"
#include "tests/support/headless_console.h"
#include "forms/form_definition.h"
#include "mainlog/datafile.h"
#include "tests/support/logbook.h"

namespace mainlog {
namespace {

namespace fs = std::filesystem;

class DataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    testdir::CopyInstalledData(dir_);
    console::StartHeadlessConsole("");
    services::InstallErrorTrap({.policy = services::TrapPolicy::kResumeAtMenu,
                               .waitOnNotFound = true,
                               .numberSteps = false,
                               .closeAll = {}});
    p_.general = services::LoadLibrary("VLTRLIB.VLL", services::kGeneralLibraryWords);
  }
  void TearDown() override {
    forms::CloseForm(p_.forms);
  }
  // MISC.DAT of n live records.
  static void MiscRecords(int n) {
    std::string rec(51, ' ');
    rec.replace(1, 4, "Type");
    std::ofstream out("MISC.DAT", std::ios::binary);
    for (int i = 0; i < n; ++i) out << rec;
  }
  bool ScreenHas(const std::string& text) {
    return console::ScreenText().find(text) != std::string::npos;
  }
  void Run(const std::string& script) {
    console::StartHeadlessConsole(script);
    RunDataFile(p_, "MISC");
  }
  testdir::TempDir temp_;
  const fs::path& dir_ = temp_.path();
  Vltrlog p_;
};

TEST_F(DataFile, AFullFileRefusesTheNewRecordAndEndsTheSession) {
  MiscRecords(forms::kFullFileRecords);
  Run("\"Another\" F2 Space");
  EXPECT_TRUE(ScreenHas("THIS FILE IS FULL"));
  EXPECT_EQ(fs::file_size("MISC.DAT"), 51u * forms::kFullFileRecords);
  // Shift-F2 is refused the same way.
  Run("F3 S-F2 Space");
  EXPECT_TRUE(ScreenHas("THIS FILE IS FULL"));
  EXPECT_EQ(fs::file_size("MISC.DAT"), 51u * forms::kFullFileRecords);
}

TEST_F(DataFile, AFullFileStillStoresAnEditOfAStoredRecord) {
  MiscRecords(forms::kFullFileRecords);
  Run("F3 \"Edited\" F2 Esc");
  EXPECT_FALSE(ScreenHas("THIS FILE IS FULL")) << console::ScreenText();
  const std::string all = testdir::ReadFile("MISC.DAT");
  ASSERT_EQ(all.size(), 51u * forms::kFullFileRecords);
  EXPECT_EQ(all.substr(51u * (forms::kFullFileRecords - 1) + 1, 6), "Edited");
  EXPECT_EQ(all.substr(51u * (forms::kFullFileRecords - 2) + 1, 6), "Type  ");
}

TEST_F(DataFile, AFileMadeLongerElsewhereIsToldWithItsOwnCount) {
  for (int n : {32766, 32767, 32768}) {
    SCOPED_TRACE(n);
    MiscRecords(n);
    // Past the 32,766 entries of an index file the session first says it goes without them.
    Run(std::string(n > 32766 ? "Space " : "") + "\"Another\" F2 Space");
    EXPECT_FALSE(ScreenHas("32,765 records, the most")) << console::ScreenText();
    EXPECT_TRUE(ScreenHas("MISC.DAT is full: it holds 32," + std::to_string(n % 1000) +
                          " records, no more can be added."))
        << console::ScreenText();
    EXPECT_EQ(fs::file_size("MISC.DAT"), 51u * n);
  }
}

TEST_F(DataFile, TheIndexRoomOf500EndsTheSessionWithTheIndexSaved) {
  MiscRecords(2);
  std::string script = "\"Copy\"";
  for (int i = 0; i < 500; ++i) script += " S-F2";
  Run(script + " Space");
  EXPECT_TRUE(ScreenHas("NO ROOM LEFT IN THE INDEX"));
  EXPECT_EQ(fs::file_size("MISC.DAT"), 51u * 502);
  EXPECT_EQ(fs::file_size("MTYPE.NDX"), 7u + 2 * 503);
  // The next session loads the index with new room: one more record goes in.
  Run("\"More\" F2 Esc");
  EXPECT_EQ(fs::file_size("MISC.DAT"), 51u * 503);
  EXPECT_EQ(fs::file_size("MTYPE.NDX"), 7u + 2 * 504);
}

TEST_F(DataFile, ARecordThatCannotBeWrittenGoesToTheErrorTrap) {
  fs::create_symlink("/dev/full", "MISC.DAT");
  // Retry once, then abandon: the session is left for the menu.
  EXPECT_THROW(Run("\"Lost?\" F2 \"r\" \"a\""), services::Abandoned);
  EXPECT_NE(console::RowText(25).find("DISK FULL"), std::string::npos);
}

TEST_F(DataFile, AChangedFormIsStoredBeforeF4WhenTheUserSaysYes) {
  MiscRecords(2);
  Run("F4 \"Edited\" F4 \"y\" Esc");
  const std::string all = testdir::ReadFile("MISC.DAT");
  ASSERT_EQ(all.size(), 102u);
  EXPECT_EQ(all.substr(1, 6), "Edited");
  EXPECT_EQ(all.substr(52, 4), "Type");
  // The session went on to record 2 and was left on it without a question.
  EXPECT_EQ(p_.forms.currentRecord, 2);
}

TEST_F(DataFile, AFailedPrinterSaysSoOnRow25AndNamesItsDestination) {
  MiscRecords(1);
  const struct {
    std::string setting;
    std::string says;
  } cases[] = {
      {(dir_ / "no-such-folder" / "out.prn").string(), "is not ready, nothing was printed: "},
      {"|no-such-printer-command-vltr", "not ready, nothing was printed: |no-such-printer-command-vltr"},
      {"/dev/full", "failed (No space left on device), printout incomplete: /dev/full"},
      {"|false", "failed (print command exit status 1), printout incomplete: |false"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    setenv("VLTR_LPT1", c.setting.c_str(), 1);
    // The message waits for a key: the script ends while it is on the screen.
    EXPECT_THROW(Run("F4 F8"), console::ScriptExhausted);
    EXPECT_NE(console::RowText(25).find("Printer 1 "), std::string::npos) << console::RowText(25);
    // A long destination keeps its end, with the file's name.
    if (c.setting.size() > 40) {
      EXPECT_NE(console::RowText(25).find("out.prn"), std::string::npos);
    }
    EXPECT_NE(console::RowText(25).find(c.says), std::string::npos) << "[" << console::RowText(25) << "]";
    forms::CloseForm(p_.forms);
    // A key after it, and the session goes on with its key line.
    Run("F4 F8 Space Esc");
    EXPECT_NE(console::RowText(25).find("F1-Help"), std::string::npos);
  }
  unsetenv("VLTR_LPT1");
  EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
}

// F8 prints the form in plain characters, or with the IBM line characters when they were
// asked for, and row 25 says where it went until the next key.
TEST_F(DataFile, F8SaysWhereItPrintedInTheCharactersAskedFor) {
  MiscRecords(1);
  const struct {
    const char* ibm;  // VLTR_LPT1_IBM, nullptr: not set
    bool lineCharacters;
  } cases[] = {{nullptr, false}, {"0", false}, {"1", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ibm ? c.ibm : "unset");
    fs::remove("LPT1.PRN");
    if (c.ibm) setenv("VLTR_LPT1_IBM", c.ibm, 1);
    else unsetenv("VLTR_LPT1_IBM");
    EXPECT_THROW(Run("F4 F8"), console::ScriptExhausted);
    EXPECT_NE(console::RowText(25).find("Printed on printer 1: LPT1.PRN"), std::string::npos)
        << console::RowText(25);
    const std::string printed = testdir::ReadFile("LPT1.PRN");
    const bool high = std::any_of(printed.begin(), printed.end(),
                                  [](char ch) { return static_cast<unsigned char>(ch) > 127; });
    EXPECT_EQ(high, c.lineCharacters);
    EXPECT_NE(printed.find(c.lineCharacters ? "\xC9\xCD" : "+-"), std::string::npos);
    forms::CloseForm(p_.forms);
  }
  unsetenv("VLTR_LPT1_IBM");
  // The key line comes back at the next key.
  EXPECT_THROW(Run("F4 F8 Tab"), console::ScriptExhausted);
  EXPECT_NE(console::RowText(25).find("F1-Help"), std::string::npos) << console::RowText(25);
}

// Only Y deletes; every other key, the blank included, keeps the record.
TEST_F(DataFile, OnlyYDeletes) {
  const struct {
    const char* key;
    bool deletes;
  } cases[] = {{"\"y\"", true}, {"\"Y\"", true},  {"Space", false}, {"\"n\"", false},
               {"\"x\"", false}, {"Enter", false}, {"Esc", false},   {"F7", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    MiscRecords(2);
    Run(std::string("F4 F7 ") + c.key + " Esc");
    EXPECT_EQ(testdir::ReadFile("MISC.DAT")[0] == '!', c.deletes);
    EXPECT_EQ(testdir::ReadFile("MISC.DAT")[51], ' ');
    forms::CloseForm(p_.forms);
  }
}

// F2 on a new form says on row 25 that it was saved, until the cursor moves on.
TEST_F(DataFile, F2SaysSaved) {
  MiscRecords(1);
  EXPECT_THROW(Run("\"Another\" F2"), console::ScriptExhausted);
  EXPECT_NE(console::RowText(25).find("Saved.  It is record 2;"), std::string::npos);
  forms::CloseForm(p_.forms);
  EXPECT_THROW(Run("\"Another\" F2 Tab"), console::ScriptExhausted);
  EXPECT_NE(console::RowText(25).find("F1-Help"), std::string::npos);
}

// The ride form from the Terrain (field 12): an Enter after the one letter that fills it
// only confirms the move to Hills; Hills above 100 is refused with its range, and Esc there
// stays in the form.
TEST_F(DataFile, RideFormEnterAfterAFullFieldAndPercentages) {
  std::string toTerrain;
  for (int i = 0; i < 11; ++i) toTerrain += "Tab ";
  console::StartHeadlessConsole(toTerrain + "\"F\" Enter \"20\" Enter \"1250\" Enter");
  EXPECT_THROW(RunDataFile(p_, "Ride"), console::ScriptExhausted);
  EXPECT_EQ(console::ReadScreenText(4, 27, 1), "F");
  EXPECT_EQ(console::ReadScreenText(4, 42, 3), " 20");
  EXPECT_EQ(console::ReadScreenText(4, 57, 6), " 1,250");
  forms::CloseForm(p_.forms);
  console::StartHeadlessConsole(toTerrain + "\"F\" \"150\" Enter");
  EXPECT_THROW(RunDataFile(p_, "Ride"), console::ScriptExhausted);
  EXPECT_NE(console::RowText(25).find("Hills is a percentage: 0 to 100."), std::string::npos);
  EXPECT_EQ(console::CursorRow(), 4);
  EXPECT_EQ(console::CursorColumn(), 42);
  // Esc puts the old value back and stays in the form: no question about saving it.
  forms::CloseForm(p_.forms);
  console::StartHeadlessConsole(toTerrain + "\"F\" \"150\" Esc");
  EXPECT_THROW(RunDataFile(p_, "Ride"), console::ScriptExhausted);
  EXPECT_EQ(console::RowText(25).find("This form has changed"), std::string::npos) << console::ScreenText();
  EXPECT_EQ(console::ReadScreenText(4, 42, 3), "   ");
  EXPECT_EQ(console::CursorColumn(), 42);
}

// The goals form works out the year's mileage total and the average of the speed goals that
// are set, as each goal is left.
TEST_F(DataFile, TheGoalsFormWorksOutTheTotalAndTheAverage) {
  std::string script = "\"2026\" ";
  for (int m = 1; m <= 12; ++m) script += std::string("\"100\" Tab ") + (m == 1 ? "\"15\" " : m == 3 ? "\"18\" " : "") + "Tab ";
  console::StartHeadlessConsole(script);
  EXPECT_THROW(RunDataFile(p_, "Goals"), console::ScriptExhausted);
  const auto shown = [&](int f) {
    const forms::FieldInfoData i = forms::FieldInfo(p_.forms, f);
    return services::Trim(console::ReadScreenText(i.row, i.first, i.last - i.first + 1));
  };
  EXPECT_EQ(shown(26), "1,200");
  EXPECT_EQ(shown(27), "16.5");
}

// The personal file opens on record 1, the owner's data; a name typed and stored goes
// there, not into a second record. An empty file starts on the form for record 1.
TEST_F(DataFile, ThePersonalFileOpensOnRecordOne) {
  std::string rec(129, ' ');
  rec.replace(1, 9, "Old Owner");
  rec[128] = 'E';
  testdir::WriteFile("SYSTEM.DAT", rec);
  console::StartHeadlessConsole("A-c \"Ann Rider\" F2 Esc");
  RunDataFile(p_, "System");
  EXPECT_EQ(console::ReadScreenText(3, 20, 9), "Ann Rider");
  const std::string stored = testdir::ReadFile("SYSTEM.DAT");
  ASSERT_EQ(stored.size(), 129u);
  EXPECT_EQ(stored.substr(1, 30), "Ann Rider" + std::string(21, ' '));
  EXPECT_EQ(stored[128], 'E');  // the printer type stays

  fs::remove("SYSTEM.DAT");
  console::StartHeadlessConsole("\"Ann Rider\" F2 Esc");
  RunDataFile(p_, "System");
  EXPECT_EQ(testdir::ReadFile("SYSTEM.DAT").substr(0, 10), " Ann Rider");
}

}  // namespace
}  // namespace mainlog
