#include <gtest/gtest.h>

#include "records/record_file.h"
#include "console/screen.h"
#include "console/terminal/headless.h"
#include "fixture.h"
#include "forms/forms.h"
#include "forms/editor.h"
#include "forms/form_program.h"
#include "forms/index.h"
#include "tests/support/other_user.h"
#include "tests/forms/opened.h"

namespace forms {
namespace {

using fixture::Field;
using fixture::Rec;

struct PictureCase {
  double value;
  int width, decimals, type;
  const char* expected;  // nullptr: refused
};

TEST(NumberPicture, PicturesAndRefusals) {
  const PictureCase cases[] = {
      {12.5, 7, 2, ft::kMoney, " $12.50"},
      {1234.5, 7, 2, ft::kMoney, nullptr},  // 4 digits, a comma and the dollar: no room
      {1234.5, 9, 2, ft::kMoney, "$1,234.50"},
      {5.5, 5, 2, ft::kMoney, "$5.50"},  // the "$$.##" picture
      {5.5, 5, 0, ft::kMoney, "$5.50"},
      {12.5, 5, 2, ft::kMoney, nullptr},
      {-12.5, 8, 2, ft::kMoney, " -$12.50"},
      {1234567, 9, 0, ft::kInteger, "1,234,567"},
      {1234567, 8, 0, ft::kInteger, nullptr},
      {999, 3, 0, ft::kInteger, "999"},
      {999.7, 3, 0, ft::kSingle, nullptr},  // rounds to 1000
      {1000, 5, 0, ft::kInteger, "1,000"},
      {1000, 4, 0, ft::kInteger, nullptr},
      {250, 3, 0, ft::kInteger, "250"},
      {-5, 3, 0, ft::kInteger, " -5"},
      {-50, 2, 0, ft::kInteger, nullptr},
      {2.125, 6, 2, ft::kSingle, "  2.13"},  // half up
      {0.5, 5, 2, ft::kDouble, " 0.50"},
      {0, 3, 0, ft::kInteger, "  0"},
      {16, 5, 1, ft::kSingle, " 16.0"},
      {9, 1, 0, ft::kInteger, "9"},
      {10, 1, 0, ft::kInteger, nullptr},
      {-1, 1, 0, ft::kInteger, nullptr},
      {1e300, 20, 0, ft::kDouble, nullptr},
  };
  for (const auto& c : cases) {
    std::string got = NumberPicture(c.value, c.width, c.decimals, c.type);
    EXPECT_EQ(got, c.expected ? c.expected : "") << c.value << " w" << c.width;
  }
}

TEST(NumericText, KeepsNumberCharactersAndTurnsParenthesisIntoMinus) {
  EXPECT_EQ(NumericTextOf(" $1,234.50"), "1234.50   ");
  EXPECT_EQ(NumericTextOf("(12)"), "-12 ");
  EXPECT_EQ(Val("  1 2.5x"), 12.5);
  EXPECT_EQ(Val("-3E2"), -300);
  EXPECT_EQ(Val("abc"), 0);
  EXPECT_EQ(Val(""), 0);
}

// A form with one field of every type, rows 1 to 16 from column 20, and its look-up file.
class AllTypes : public fixture::DirTest {
 protected:
  static constexpr int kLen = 89;
  void SetUp() override {
    DirTest::SetUp();
    fixture::WriteForm("LOOK", 13, {{1, 1, 8, 8, 1, "", 0, 1, "LNAME"}, {1, 10, 13, 4, 2}});
    fixture::WriteRecords("LOOK", {Rec().Text("Alpha", 8).Text("AA", 4),
                                   Rec('!').Text("Gone", 8).Text("GG", 4),
                                   Rec().Text("Gamma", 8).Text("CC", 4)});
    std::vector<Field> f = {
        {1, 20, 29, 10, 1, "", 0, 0, "TEXT"},
        {2, 20, 25, 6, 2, "", 0, 0, "UPPER"},
        {3, 20, 25, 2, 3, "", 0, 0, "INT"},
        {4, 20, 27, 4, 4, "", 0, 0, "SINGLE", 2},
        {5, 20, 29, 8, 5, "", 0, 0, "DOUBLE", 3},
        {6, 20, 29, 2, 6, "", 0, 0, "DATE"},
        {7, 20, 33, 10, 7, "", 0, 0, "PHONE"},
        {8, 20, 30, 9, 8, "", 0, 0, "SSN"},
        {9, 20, 29, 9, 9, "", 0, 0, "ZIP"},
        {10, 20, 28, 8, 10, "", 0, 0, "MONEY", 2},
        {11, 20, 27, 8, 11, "LOOK", 1, 0, "LVALUE"},
        {12, 20, 27, 2, 12, "LOOK", 1, 0, "LDISP"},
        {13, 20, 25, 2, 13, "LOOK", 1, 0, "CHOICE"},
        {14, 20, 20, 1, 14, "", 0, 0, "YESNO", 0, 0, 'Y', 'N'},
        {15, 20, 29, 2, 15, "", 0, 0, "DAYFIRST"},
        {16, 20, 24, 5, 16, "", 0, 0, "DIGITS"},
    };
    fixture::WriteForm("ALL", kLen, f);
    record_ = Rec()
                  .Text("Hello", 10)
                  .Text("ABC", 6)
                  .Int(-42)
                  .Single(12.5f)
                  .Double(3.25)
                  .Int(1)
                  .Text("5551234567", 10)
                  .Text("123456789", 9)
                  .Text("123454321", 9)
                  .Double(1234.5)
                  .Text("Gamma", 8)
                  .Int(3)
                  .Int(1)
                  .Text("N", 1)
                  .Int(31)
                  .Text("00042", 5)
                  .b;
    ASSERT_EQ(record_.size(), static_cast<size_t>(kLen));
    fixture::WriteBytes("ALL.DAT", record_);
  }
  std::vector<uint8_t> record_;
  FormSession s;
};

TEST_F(AllTypes, EveryTypeShowsAndStoresBackByteExactly) {
  ASSERT_EQ(RecordsOf(OpenForm(s, "ALL")), 1);
  ShowRecord(s, 1, 1, 0);
  EXPECT_EQ(Span(1, 20, 29), "Hello     ");
  EXPECT_EQ(Span(2, 20, 25), "ABC   ");
  EXPECT_EQ(Span(3, 20, 25), "   -42");
  EXPECT_EQ(Span(4, 20, 27), "   12.50");
  EXPECT_EQ(Span(5, 20, 29), "     3.250");
  EXPECT_EQ(Span(6, 20, 29), "01-01-1980");
  EXPECT_EQ(Span(7, 20, 33), " 555  123 4567");
  EXPECT_EQ(Span(8, 20, 30), "123 45 6789");
  EXPECT_EQ(Span(9, 20, 29), "12345 4321");
  EXPECT_EQ(Span(10, 20, 28), "$1,234.50");
  EXPECT_EQ(Span(11, 20, 27), "Gamma   ");
  EXPECT_EQ(Span(12, 20, 27), "Gamma   ");  // record 3 of LOOK
  EXPECT_EQ(Span(13, 20, 25), "Alpha ");    // record 1, cut to the screen width
  EXPECT_EQ(Span(14, 20, 20), "N");
  EXPECT_EQ(Span(15, 20, 29), "31-01-1980");
  EXPECT_EQ(Span(16, 20, 24), "00042");

  ASSERT_TRUE(StoreRecord(s, 1));
  EXPECT_EQ(fixture::ReadBytes("ALL.DAT"), record_);
}

TEST_F(AllTypes, AnEditChangesOnlyTheBytesOfTheEditedFields) {
  ASSERT_EQ(RecordsOf(OpenForm(s, "ALL")), 1);
  ShowRecord(s, 1, 1, 0);
  Keys("\"World\" Enter");
  Visit v = VisitField(s, 1, Visit{});
  EXPECT_EQ(NextField(s, 1, v.exit, v.cursorColumn), 2);
  Keys("Right Right Right \"42\" Enter");  // after a move the digits overwrite
  VisitField(s, 3, Visit{});
  ASSERT_TRUE(StoreRecord(s, 1));
  auto bytes = fixture::ReadBytes("ALL.DAT");
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 11), "World     ");
  EXPECT_EQ(static_cast<int16_t>(bytes[17] | (bytes[18] << 8)), 422);  // "   -42" to "   422"
  for (size_t i = 0; i < bytes.size(); ++i)
    if (i < 1 || (i > 10 && i != 17 && i != 18)) {
      EXPECT_EQ(bytes[i], record_[i]) << i;
    }
}

TEST_F(AllTypes, StoredCellsDecodeAtTheFormsOffsets) {
  ASSERT_EQ(RecordsOf(OpenForm(s, "ALL")), 1);
  ShowRecord(s, 1, 1, 0);
  // Type over a few fields on the screen, as the editor would, and store as record 2.
  console::Locate(1, 20);
  console::PrintColored("World     ", -1);
  console::Locate(6, 20);
  console::PrintColored("  -  -19  ", -1);
  console::Locate(7, 20);
  console::PrintColored("(800) 555-0199", -1);
  console::Locate(3, 20);
  console::PrintColored("  1,234", -1);  // wider than the field: only its six columns count
  ASSERT_TRUE(StoreRecord(s, 2));
  auto bytes = fixture::ReadBytes("ALL.DAT");
  ASSERT_EQ(bytes.size(), 2u * kLen);
  const uint8_t* r = bytes.data() + kLen;
  EXPECT_EQ(r[0], ' ');
  EXPECT_EQ(std::string(r + 1, r + 11), "World     ");
  EXPECT_EQ(static_cast<int16_t>(r[17] | (r[18] << 8)), 123);  // "  1,23" on screen
  EXPECT_EQ(static_cast<int16_t>(r[31] | (r[32] << 8)), records::kNoDate);
  EXPECT_EQ(std::string(r + 33, r + 43), "8005550199");
}

TEST_F(AllTypes, ChoiceListSkipsDeletedRecords) {
  ASSERT_EQ(RecordsOf(OpenForm(s, "ALL")), 1);
  ASSERT_EQ(s.choices.size(), 1u);
  const ChoiceList& c = s.choices[0];
  EXPECT_EQ(c.field, 13);
  ASSERT_EQ(c.texts.size(), 2u);
  EXPECT_EQ(c.texts[1], "Gamma   ");
  EXPECT_EQ(c.records[1], 3);  // entry 2 is the second record that is not deleted
}

TEST_F(AllTypes, FieldInfoOfLookupFields) {
  ASSERT_EQ(RecordsOf(OpenForm(s, "ALL")), 1);
  FieldInfoData i = FieldInfo(s, 11);
  EXPECT_TRUE(i.lookup);
  EXPECT_EQ(i.slot, 2);
  EXPECT_EQ(i.displayType, ft::kText);
  EXPECT_TRUE(i.lookupIndexed);
  EXPECT_FALSE(FieldInfo(s, 13).lookup);
  EXPECT_EQ(FieldInfo(s, 13).slot, 2);
  EXPECT_EQ(FieldInfo(s, 1).slot, 1);
}

TEST_F(AllTypes, DeletedRecordIsNotShown) {
  record_[0] = '!';
  fixture::WriteBytes("ALL.DAT", record_);
  ASSERT_EQ(RecordsOf(OpenForm(s, "ALL")), 1);
  ShowRecord(s, 1, 1, 0);
  EXPECT_EQ(Span(1, 20, 29), std::string(10, ' '));
}

TEST_F(AllTypes, MissingLookupFormIsDroppedSilently) {
  std::filesystem::remove("LOOK.FRM");
  ASSERT_EQ(RecordsOf(OpenForm(s, "ALL")), 1);
  ShowRecord(s, 1, 1, 0);
  EXPECT_EQ(Span(11, 20, 27), std::string(8, ' '));
  EXPECT_EQ(Span(13, 20, 25), std::string(6, ' '));
  EXPECT_EQ(Span(1, 20, 29), "Hello     ");
  EXPECT_EQ(console::HeadlessBellCount(), 0);
}

class RecordFiles : public fixture::DirTest {
 protected:
  // BIKE.DAT of five records and 120 bytes of a sixth, with the names beside it already
  // taken, opened; "Six" typed into the form.
  OpenedForm OpenedEndingInPartOfARecord(std::initializer_list<const char*> taken) {
    fixture::WriteForm("BIKE", 176, {{1, 10, 21, 12, 1, "", 0, 0, "NAME"}});
    for (const char* name : taken) fixture::WriteBytes(name, {'o'});
    fixture::WriteBytes("BIKE.DAT", std::vector<uint8_t>(1000, 'x'));
    const auto opened = OpenForm(session_, "BIKE");
    EXPECT_TRUE(opened);
    EXPECT_EQ(opened.value_or({}).records, 5);
    console::Locate(1, 10);
    console::PrintColored("Six", -1);
    return opened.value_or({});
  }
  FormSession session_;
};

// An unfinished last record (a write cut short) is moved to a file of its own when the file is
// opened, and records can be added again.
TEST_F(RecordFiles, AnUnfinishedLastRecordIsSetAsideAndRecordsCanBeAddedAgain) {
  const OpenedForm opened = OpenedEndingInPartOfARecord({"BIKE.UNF"});  // a name taken is never written over
  EXPECT_EQ(opened.notice, "BIKE.DAT ended in 120 bytes of an unfinished record: moved to BIKE.UN1.");
  EXPECT_EQ(fixture::ReadBytes("BIKE.UN1"), std::vector<uint8_t>(120, 'x'));
  EXPECT_EQ(fixture::ReadBytes("BIKE.UNF"), std::vector<uint8_t>{'o'});
  ASSERT_TRUE(StoreRecord(session_, 6));
  const auto bytes = fixture::ReadBytes("BIKE.DAT");
  ASSERT_EQ(bytes.size(), 1056u);
  EXPECT_EQ(std::string(bytes.begin() + 880, bytes.begin() + 884), " Six");
}

// A form that is there but may not be read is said to be unreadable, not missing.
TEST_F(RecordFiles, AnUnreadableFormIsNotCalledMissing) {
  fixture::WriteForm("BIKE", 176, {{1, 10, 21, 12, 1, "", 0, 0, "NAME"}});
  std::filesystem::permissions(".", std::filesystem::perms::all);
  std::filesystem::permissions("BIKE.FRM", std::filesystem::perms::none);
  EXPECT_TRUE(testdir::HoldsForAnotherUser([] {
    FormSession s;
    const auto opened = OpenForm(s, "BIKE");
    return !opened && opened.failure().number != services::kFileNotFoundError &&
           opened.message() == "The form BIKE.FRM cannot be used: BIKE.FRM cannot be read: Permission denied.";
  }));
}

// Where the bytes cannot be set aside (every name beside taken), they are told and kept:
// whole records can be changed, but nothing is added over them or past them.
TEST_F(RecordFiles, AnUnfinishedLastRecordThatCannotBeSetAsideIsKeptAndNeverWrittenOver) {
  const OpenedForm opened = OpenedEndingInPartOfARecord({"BIKE.UNF", "BIKE.UN1", "BIKE.UN2", "BIKE.UN3", "BIKE.UN4",
                                                         "BIKE.UN5", "BIKE.UN6", "BIKE.UN7", "BIKE.UN8", "BIKE.UN9"});
  EXPECT_EQ(opened.notice, "BIKE.DAT ends in 120 bytes of an unfinished record: kept, but nothing can be added.");
  // Refused, for the caller to tell: nothing is drawn and no key is waited for.
  const auto refused = StoreRecord(session_, 6);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.message(), "BIKE.DAT cannot take a new record: it ends in part of a record.");
  EXPECT_EQ(console::RowText(25), std::string(80, ' '));
  EXPECT_EQ(fixture::ReadBytes("BIKE.DAT"), std::vector<uint8_t>(1000, 'x'));
  // A whole record is still changed in place.
  ASSERT_TRUE(StoreRecord(session_, 5));
  auto bytes = fixture::ReadBytes("BIKE.DAT");
  ASSERT_EQ(bytes.size(), 1000u);
  EXPECT_EQ(std::string(bytes.begin() + 704, bytes.begin() + 708), " Six");
  EXPECT_EQ(std::string(bytes.begin() + 880, bytes.end()), std::string(120, 'x'));
}

TEST_F(RecordFiles, MoreRecordsThanASessionCanAddressAreToldAndNothingIsAdded) {
  fixture::WriteForm("BIKE", 10, {{1, 1, 9, 9, 1, "", 0, 0, "NAME"}});
  const size_t records = 32770;
  fixture::WriteBytes("BIKE.DAT", std::vector<uint8_t>(records * 10, 'y'));
  FormSession s;
  const auto opened = OpenForm(s, "BIKE");
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->records, 32767);
  EXPECT_EQ(opened->notice, "BIKE.DAT holds 32770 records; only the first 32767 can be used.");
  const auto refused = StoreRecord(s, 32768);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.message(), "BIKE.DAT cannot take record 32768: a session reaches only 32767.");
  EXPECT_EQ(std::filesystem::file_size("BIKE.DAT"), records * 10);
}

TEST_F(RecordFiles, MissingRecordFileIsCreatedEmpty) {
  fixture::WriteForm("NEW", 10, {{1, 1, 9, 9, 1}});
  FormSession s;
  EXPECT_EQ(RecordsOf(OpenForm(s, "NEW")), 0);
  EXPECT_TRUE(std::filesystem::exists("NEW.DAT"));
}

TEST_F(RecordFiles, FiveLookupFilesLinkOnlyTheFirstFour) {
  std::vector<Field> fields;
  for (int i = 1; i <= 5; ++i) {
    std::string name = "L" + std::to_string(i);
    fixture::WriteForm(name, 5, {{1, 1, 4, 4, 1}});
    fixture::WriteRecords(name, {Rec().Text(name + "x", 4)});
    fields.push_back({i, 1, 4, 2, 13, name, 1});
  }
  fields.push_back({6, 1, 4, 2, 12, "L2", 1});  // a repeated name shares its slot
  fixture::WriteForm("MANY", 13, fields);
  fixture::WriteRecords("MANY", {Rec().Int(1).Int(1).Int(1).Int(1).Int(1).Int(1)});
  FormSession s;
  ASSERT_EQ(RecordsOf(OpenForm(s, "MANY")), 1);
  for (int f = 1; f <= 4; ++f) EXPECT_EQ(FieldSlot(s, f), f + 1);
  EXPECT_EQ(FieldSlot(s, 5), 0);
  EXPECT_EQ(FieldSlot(s, 6), 3);
  ShowRecord(s, 1, 1, 0);
  EXPECT_EQ(Span(4, 1, 4), "L4x ");
  EXPECT_EQ(Span(5, 1, 4), "    ");  // the fifth file has no slot: the field shows nothing
  EXPECT_EQ(Span(6, 1, 4), "L2x ");
}

// Damaged input: each gives a message, never a crash or a read past the data.
TEST_F(RecordFiles, FieldsWiderThanTheRecordMakeADamagedForm) {
  fixture::WriteForm("WIDE", 10, {{1, 1, 9, 9, 1}, {2, 1, 9, 5, 1}});
  FormSession s;
  const auto opened = OpenForm(s, "WIDE");
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.message(), "The form WIDE.FRM cannot be used: its fields do not fit its record.");
}

TEST_F(RecordFiles, DamagedFormsAreRefusedWithAMessage) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  auto words = fixture::FormWords(20, {{1, 1, 9, 9, 1}, {2, 1, 9, 9, 1}});
  auto cut = fixture::WordBytes(words);
  cut.resize(cut.size() - 30);
  auto badType = words;
  badType[20 + 5] = 17;
  auto offScreen = words;
  offScreen[20 + 3] = 81;
  auto zero = words;
  zero[0] = 0;
  auto seventy = words;
  seventy[0] = 70;
  std::vector<Case> cases = {
      {"truncated", fixture::Image(cut)},
      {"unknown type", fixture::Image(fixture::WordBytes(badType))},
      {"off the screen", fixture::Image(fixture::WordBytes(offScreen))},
      {"no fields", fixture::Image(fixture::WordBytes(zero))},
      {"seventy fields", fixture::Image(fixture::WordBytes(seventy))},
      {"header only", {0xFD, 0, 0, 0, 0, 0, 0}},
      {"odd byte", fixture::Image({0x01})},
  };
  for (const auto& c : cases) {
    fixture::WriteBytes("BAD.FRM", c.bytes);
    FormSession s;
    const auto opened = OpenForm(s, "BAD");
    ASSERT_FALSE(opened) << c.what;
    EXPECT_NE(opened.message().find("BAD.FRM cannot be used"), std::string::npos) << c.what;
  }
}

TEST_F(RecordFiles, NamesFromAFormNeverReachOutsideTheDirectory) {
  std::filesystem::create_directory("sub");
  std::filesystem::current_path("sub");
  fixture::WriteForm("OUT", 5, {{1, 1, 4, 2, 13, "../X", 1}, {2, 1, 2, 2, 3, "", 0, 1, "../IDX"}});
  fixture::WriteRecords("OUT", {Rec().Int(0).Int(0), Rec().Int(0).Int(0), Rec().Int(0).Int(0)});
  FormSession s;
  ASSERT_EQ(RecordsOf(OpenForm(s, "OUT")), 3);
  EXPECT_EQ(FieldSlot(s, 1), 0);
  LoadIndexes(s);
  SaveIndexes(s, 3);
  std::filesystem::current_path("..");
  EXPECT_FALSE(std::filesystem::exists("X.DAT"));
  EXPECT_FALSE(std::filesystem::exists("IDX.NDX"));
  EXPECT_TRUE(SafeBaseName("~VLTRLOG"));
  EXPECT_FALSE(SafeBaseName("A/B"));
  EXPECT_FALSE(SafeBaseName("NINECHARS"));
}

TEST_F(RecordFiles, AMissingFormFailsWithTheTrapsNumberAndDrawsNothing) {
  FormSession s;
  const auto opened = OpenForm(s, "NOSUCH");
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.failure().number, services::kFileNotFoundError);
  EXPECT_EQ(console::RowText(25), std::string(80, ' '));
}

// A failure the error trap told already is not told a second time; any other is, with a key.
TEST_F(RecordFiles, AFailureIsToldOnceOnly) {
  Keys("");
  TellFailure(services::ShownByTrap(services::Fail("RIDE.DAT: DISK FULL", 61)));
  EXPECT_EQ(console::RowText(25), std::string(80, ' '));
  EXPECT_THROW(TellFailure(services::Fail("RIDE.DAT is read-only")), console::ScriptExhausted);
  EXPECT_NE(console::RowText(25).find("RIDE.DAT is read-only  Press a key."), std::string::npos);
}

TEST_F(RecordFiles, ShowNumberRefusalBeepsAndLeavesTheField) {
  fixture::WriteForm("NUM", 9, {{1, 10, 16, 8, 10, "", 0, 0, "M", 2}});
  FormSession s;
  ASSERT_EQ(RecordsOf(OpenForm(s, "NUM")), 0);
  console::PaintBox(1, 10, 1, 16, 0x9E);  // blinking yellow on blue
  console::Locate(1, 10);
  console::PrintColored("old....", -1);
  int bells = console::HeadlessBellCount();
  EXPECT_FALSE(ShowNumber(s, 1, 1234.5, ft::kMoney));
  EXPECT_EQ(console::HeadlessBellCount(), bells + 1);
  EXPECT_EQ(Span(1, 10, 16), "old....");
  EXPECT_TRUE(ShowNumber(s, 1, 12.5, ft::kMoney));
  EXPECT_EQ(Span(1, 10, 16), " $12.50");
  EXPECT_EQ(console::CellAt(1, 16), console::MakeCell('0', 0x9E));
  EXPECT_EQ(console::CursorColumn(), 10);
}

// A time of hours, minutes and seconds fields between ":" of the form reads 1:05:30; the
// record keeps the numbers.
TEST_F(RecordFiles, MinutesAndSecondsAfterAColonShowTwoDigits) {
  fixture::WriteForm("TM", 9, {{1, 1, 2, 2, 3}, {1, 4, 5, 2, 3}, {1, 7, 8, 2, 3}, {2, 4, 5, 2, 3}});
  fixture::WriteRecords("TM", {Rec().Int(1).Int(5).Int(30).Int(5), Rec().Int(0).Int(0).Int(0).Int(0)});
  FormSession s;
  ASSERT_EQ(RecordsOf(OpenForm(s, "TM")), 2);
  console::Locate(1, 3);
  console::PrintColored(":", 7);
  console::Locate(1, 6);
  console::PrintColored(":", 7);
  ShowRecord(s, 1, 1, 0);
  EXPECT_EQ(Span(1, 1, 8), " 1:05:30");
  EXPECT_EQ(Span(2, 4, 5), " 5");  // no ":" before it: a plain number
  ShowRecord(s, 1, 2, 0);
  EXPECT_EQ(Span(1, 1, 8), " 0:00:00");
  ShowRecord(s, 1, 1, 0);
  ASSERT_TRUE(StoreRecord(s, 1));
  const auto bytes = fixture::ReadBytes("TM.DAT");
  EXPECT_EQ(bytes[3], 5);
  EXPECT_EQ(bytes[5], 30);
}

TEST_F(RecordFiles, DateFieldsShowTheTemplateForNoDate) {
  fixture::WriteForm("D", 5, {{1, 1, 10, 2, 6}, {2, 1, 10, 2, 15}});
  fixture::WriteRecords("D", {Rec().Int(records::kNoDate).Int(records::kNoDate)});
  FormSession s;
  ASSERT_EQ(RecordsOf(OpenForm(s, "D")), 1);
  ShowRecord(s, 1, 1, 0);
  EXPECT_EQ(Span(1, 1, 10), "  -  -    ");
  EXPECT_EQ(Span(2, 1, 10), "  -  -    ");
  ASSERT_TRUE(StoreRecord(s, 1));
  EXPECT_EQ(fixture::ReadBytes("D.DAT"), Rec().Int(records::kNoDate).Int(records::kNoDate).b);
}

}  // namespace
}  // namespace forms
