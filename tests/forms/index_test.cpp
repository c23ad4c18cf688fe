/*
 * Checks how text becomes a 16-bit key, when index files are loaded, rebuilt or saved, and how an
 * index in the session is searched. Most tests write a form and its records, open it with
 * OpenForm, call LoadIndexes, and compare the session's entries with the .NDX files on disk.
 * OpenForm has to come first, because LoadIndexes works on the form open in the session. The key
 * of record i stands at entry i, and entry 0 is only a filler.
 */
#include <gtest/gtest.h>

#include "records/record_file.h"
#include "fixture.h"
#include "forms/index.h"
#include "tests/forms/opened.h"

namespace forms {
namespace {

using fixture::Field;
using fixture::Rec;

// The key takes the first two characters after leading blanks, in capitals, the first in the low
// byte: "ab" gives 65 + 256 * 66 = 16961. A missing character counts as a blank, so "" gives 32 +
// 256 * 32 = 8224. '{', 0x01 and 0x80 also become blanks but are not skipped, so "{a" keeps its
// 'A' in the high byte.
TEST(IndexKey, TextKeys) {
  struct Case {
    const char* text;
    int key;
  } cases[] = {
      {"ab", 16961},      {"x", 8280},          {"", 8224},         {"        ", 8224},
      {"  12", 12849},    {"{a", 256 * 65 + 32}, {"\x80\xFF", 8224}, {"\x01z", 256 * 90 + 32},
      {"AB", 16961},      {"Smith", 256 * 'M' + 'S'},
  };
  for (const auto& c : cases) EXPECT_EQ(TextKey(c.text), c.key) << c.text;
}

class Indexes : public fixture::DirTest {
 protected:
  // NAMES: a text field (indexed as NAME), an integer (indexed as NUM).
  void MakeNames(int count) {
    // The length of 13 is the status byte, 8 bytes of text and two integers of 2. The third field
    // has no index, so the form uses two slots.
    fixture::WriteForm("NAMES", 13,
                       {{1, 1, 8, 8, 1, "", 0, 1, "NAME"}, {2, 1, 6, 2, 3, "", 0, 1, "NUM"},
                        {3, 1, 2, 2, 3}});
    std::vector<Rec> recs;
    // Odd records hold "ab" and even ones "cd", and record i holds i * 10, so a key tells which
    // record it came from.
    for (int i = 1; i <= count; ++i)
      recs.push_back(Rec().Text(i % 2 ? "ab" : "cd", 8).Int(i * 10).Int(0));
    fixture::WriteRecords("NAMES", recs);
  }
  std::vector<int16_t> IndexFile(const std::string& name) {
    auto bytes = fixture::ReadBytes(name);
    // EXPECT, because ASSERT cannot be used in a function that returns a value. A file that is too
    // short then gives an empty list.
    EXPECT_GE(bytes.size(), 7u);
    std::vector<int16_t> w;
    for (size_t i = 7; i + 1 < bytes.size(); i += 2)
      w.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return w;
  }
  FormSession s;
};

TEST_F(Indexes, MissingIndexIsRebuiltAndATenRecordFileGivesTwentyNineBytes) {
  MakeNames(10);
  ASSERT_EQ(RecordsOf(OpenForm(s, "NAMES")), 10);
  LoadIndexes(s);
  // The size is the 7-byte header and 11 words, entry 0 and ten keys: 7 + 2 * 11 = 29.
  EXPECT_EQ(std::filesystem::file_size("NAME.NDX"), 29u);
  EXPECT_EQ(std::filesystem::file_size("NUM.NDX"), 29u);
  auto keys = IndexFile("NUM.NDX");
  ASSERT_EQ(keys.size(), 11u);
  EXPECT_EQ(keys[0], 0);
  EXPECT_EQ(keys[10], 100);
  EXPECT_EQ(s.indexes[1].id, 1);
  EXPECT_EQ(s.indexes[2].id, 2);
  EXPECT_EQ(s.indexes[1].entries.size(), 511u);  // room for the count + 500
  EXPECT_EQ(s.indexes[1].entries[1], 16961);
  EXPECT_EQ(s.indexes[1].entries[2], 256 * 'D' + 'C');
  EXPECT_EQ(s.indexCapacity, 510);
  for (const auto& e : std::filesystem::directory_iterator("."))
    EXPECT_NE(e.path().extension(), ".tmp");  // written to a temporary file and renamed
}

TEST_F(Indexes, RebuildingMoreThanTwoRecordsShowsStandBy) {
  const auto general = fixture::Library({{"STAND-BY", 12, "   Stand by"}});
  // The session holds only a pointer, so the library has to live as long as the rebuilds that draw
  // from it.
  s.screens.general = &general;
  MakeNames(3);
  ASSERT_EQ(RecordsOf(OpenForm(s, "NAMES")), 3);
  // The last argument is the number of records to index, so one file of three records tests both
  // sides of the limit. The text starts with three blanks, which is why columns 4 to 11 are read.
  RebuildIndex(s, 2, "NUM.NDX", 2);
  EXPECT_EQ(Span(12, 4, 11), "        ");
  RebuildIndex(s, 2, "NUM.NDX", 3);
  EXPECT_EQ(Span(12, 4, 11), "Stand by");
}

TEST_F(Indexes, AnIndexFileInStepIsLoadedAsWritten) {
  MakeNames(3);
  // Entry 0 and three keys match three records. The keys differ from the records' 10, 20 and 30,
  // so a rebuild would be noticed.
  fixture::WriteBytes("NUM.NDX", fixture::Image(fixture::WordBytes({0, 7, 8, 9})));
  ASSERT_EQ(RecordsOf(OpenForm(s, "NAMES")), 3);
  LoadIndexes(s);
  int k = IndexSlotOf(s, 2);
  ASSERT_NE(k, 0);
  EXPECT_EQ(s.indexes[k].entries[1], 7);
  EXPECT_EQ(s.indexes[k].entries[3], 9);
}

TEST_F(Indexes, OutOfStepOrOddLengthIndexFilesAreRebuilt) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Entry 0 and 90 keys, ten fewer than the records.
  std::vector<int16_t> ninety(91, 5);
  auto odd = fixture::Image(fixture::WordBytes(std::vector<int16_t>(100, 1)));
  odd.push_back(0x33);  // 101 words' worth minus a byte
  std::vector<Case> cases = {
      {"90 entries for 100 records", fixture::Image(fixture::WordBytes(ninety))},
      {"odd length", odd},
      {"header only", {0xFD, 0, 0, 0, 0, 0, 0}},
      {"shorter than a header", {0xFD, 0}},
  };
  for (const auto& c : cases) {
    MakeNames(100);
    fixture::WriteBytes("NUM.NDX", c.bytes);
    // A new session for each case, so no entries of the case before can satisfy the checks.
    FormSession fresh;
    ASSERT_EQ(RecordsOf(OpenForm(fresh, "NAMES")), 100) << c.what;
    LoadIndexes(fresh);
    // Whatever the damage, the rebuilt file has entry 0 and 100 keys, 209 bytes in all, and the
    // last key is 100 * 10.
    EXPECT_EQ(std::filesystem::file_size("NUM.NDX"), 7u + 2 * 101) << c.what;
    int k = IndexSlotOf(fresh, 2);
    ASSERT_NE(k, 0) << c.what;
    EXPECT_EQ(fresh.indexes[k].entries[100], 1000) << c.what;
  }
}

TEST_F(Indexes, StoreKeepsKeysAndSaveSkipsFilesOfOneRecord) {
  MakeNames(1);
  ASSERT_EQ(RecordsOf(OpenForm(s, "NAMES")), 1);
  LoadIndexes(s);
  // The files made by LoadIndexes are removed, so a file found later can only come from
  // SaveIndexes.
  std::filesystem::remove("NAME.NDX");
  std::filesystem::remove("NUM.NDX");
  ShowRecord(s, 1, 1, 0);
  console::Locate(1, 1);
  // StoreRecord takes the field from the screen, so the new text is printed there. Its key is made
  // in capitals.
  console::PrintColored("xy      ", -1);
  ASSERT_TRUE(StoreRecord(s, 1));
  EXPECT_EQ(s.indexes[IndexSlotOf(s, 1)].entries[1], 256 * 'Y' + 'X');
  SaveIndexes(s, 1);
  EXPECT_FALSE(std::filesystem::exists("NAME.NDX"));
  // The same screen is stored as record 2, so both records now have the key of "XY" and there are
  // enough records to save.
  ASSERT_TRUE(StoreRecord(s, 2));
  SaveIndexes(s, 2);
  EXPECT_EQ(IndexFile("NAME.NDX"), (std::vector<int16_t>{0, 256 * 'Y' + 'X', 256 * 'Y' + 'X'}));
}

TEST_F(Indexes, SixIndexedFieldsLoadOnlyTheFirstFiveLookupIndexesIncluded) {
  fixture::WriteForm("LK", 9, {{1, 1, 8, 8, 1, "", 0, 1, "LKNAME"}});
  fixture::WriteRecords("LK", {Rec().Text("one", 8), Rec().Text("two", 8)});
  // These keys are not those of "one" and "two", so a rebuild or a save of this file would change
  // it.
  fixture::WriteBytes("LKNAME.NDX", fixture::Image(fixture::WordBytes({0, 1, 2})));
  std::vector<Field> f;
  f.push_back({1, 1, 8, 8, 11, "LK", 1, 1, "F1"});  // look-up index, then its own
  for (int i = 2; i <= 6; ++i) f.push_back({i, 1, 4, 2, 3, "", 0, 1, "F" + std::to_string(i)});
  fixture::WriteForm("SIX", 19, f);
  fixture::WriteRecords("SIX", {Rec().Text("one", 8).Int(1).Int(2).Int(3).Int(4).Int(5)});
  ASSERT_EQ(RecordsOf(OpenForm(s, "SIX")), 1);
  LoadIndexes(s);
  // The open form has 6 fields and LK sits in slot 2, so its field 1 gets 6 * 2 + 1 = 13, which
  // cannot clash with the form's own ids 1 to 6. It takes the first of five places, leaving four
  // for F1 to F4.
  EXPECT_EQ(s.indexes[1].id, 6 * 2 + 1);  // N x s + g
  // A look-up index gets no spare room, unlike the form's own: entry 0 and two keys.
  EXPECT_EQ(s.indexes[1].entries.size(), 3u);
  EXPECT_EQ(s.indexes[2].id, 1);
  EXPECT_EQ(s.indexes[3].id, 2);
  EXPECT_EQ(s.indexes[5].id, 4);
  EXPECT_EQ(IndexSlotOf(s, 5), 0);
  EXPECT_EQ(IndexSlotOf(s, 6), 0);
  // Saving writes only the open form's own indexes.
  ASSERT_TRUE(StoreRecord(s, 2));
  SaveIndexes(s, 2);
  EXPECT_EQ(IndexFile("LKNAME.NDX"), (std::vector<int16_t>{0, 1, 2}));
  EXPECT_EQ(IndexFile("F2.NDX").size(), 3u);
}

TEST_F(Indexes, FormWithoutOwnIndexSetsNoCapacity) {
  fixture::WriteForm("PLAIN", 3, {{1, 1, 2, 2, 3}});
  fixture::WriteRecords("PLAIN", {Rec().Int(1)});
  ASSERT_EQ(RecordsOf(OpenForm(s, "PLAIN")), 1);
  LoadIndexes(s);
  EXPECT_EQ(s.indexCapacity, 0);
  for (int k = 1; k <= kSlots; ++k) EXPECT_EQ(s.indexes[k].id, 0);
}

TEST_F(Indexes, CapacityNeverPassesTheSixteenBitEntryLimit) {
  MakeNames(0);
  ASSERT_EQ(RecordsOf(OpenForm(s, "NAMES")), 0);
  // 32500 + 500 would be 33000, so the capacity has to stop at the limit. The index files below
  // match this count, so they are loaded and no rebuild looks for records that are not there.
  s.recordCount = 32500;  // as if the file held that many
  fixture::WriteBytes("NUM.NDX",
                      fixture::Image(fixture::WordBytes(std::vector<int16_t>(32501, 0))));
  fixture::WriteBytes("NAME.NDX",
                      fixture::Image(fixture::WordBytes(std::vector<int16_t>(32501, 0))));
  LoadIndexes(s);
  EXPECT_EQ(s.indexCapacity, kIndexEntryLimit);
  EXPECT_EQ(s.indexes[1].entries.size(), static_cast<size_t>(kIndexEntryLimit) + 1);
}

TEST_F(Indexes, AFileAtTheLimitsKeepsItsIndexesOrSaysItGoesWithout) {
  // An index file holds 32,766 entries: up to there every record has its key, in the file
  // and in the session; one record more and the session is told it goes without them.
  for (int count : {32765, kIndexFileEntries, kIndexEntryLimit}) {
    SCOPED_TRACE(count);
    // Index files of the previous count must go, or this round would not start from a rebuild.
    std::filesystem::remove("NUM.NDX");
    std::filesystem::remove("NAME.NDX");
    MakeNames(count);
    auto opened = OpenForm(s, "NAMES");
    ASSERT_EQ(RecordsOf(opened), count);
    LoadIndexes(s);
    if (count > kIndexFileEntries) {
      EXPECT_EQ(opened->notice, "NAMES.DAT has 32767 records, too many for its index files.");
      EXPECT_EQ(s.indexes[1].id, 0);
      EXPECT_FALSE(std::filesystem::exists("NUM.NDX"));
      // The same session opens the next form, so both ways through the loop close it.
      CloseForm(s);
      continue;
    }
    EXPECT_TRUE(opened->notice.empty()) << opened->notice;
    ASSERT_TRUE(std::filesystem::exists("NUM.NDX"));
    const auto keys = IndexFile("NUM.NDX");
    ASSERT_EQ(keys.size(), static_cast<size_t>(count) + 1);
    // 32765 * 10 is 327650, which wraps to -30 in 16 bits. The record's bytes wrap the same way,
    // so the cast gives the expected key.
    EXPECT_EQ(keys[count], static_cast<int16_t>(count * 10));
    ASSERT_EQ(s.indexes[2].id, 2);
    EXPECT_EQ(s.indexes[2].entries[count], static_cast<int16_t>(count * 10));
    EXPECT_TRUE(SaveIndexes(s, count));  // saved at the end as loaded
    EXPECT_EQ(IndexFile("NUM.NDX"), keys);
    CloseForm(s);
  }
}

// Mode 0 looks for an equal key, 1 for one at least as large and -1 for one at most as large, and
// the starting record itself is examined. Key 7 with mode 1 forward from 1 skips 5 and stops at
// record 2, which holds 9. With no match the result is 0.
TEST_F(Indexes, SeekIndexModesAndBounds) {
  MakeNames(0);
  ASSERT_EQ(RecordsOf(OpenForm(s, "NAMES")), 0);
  s.indexes[1].id = 1;
  s.indexes[1].entries = {0, 5, 9, 2, 7, 3, 8};
  struct Case {
    int key, mode, dir, start, expected;
  } cases[] = {
      {4, 0, +1, 5, 0},   // no equal key forward from 5
      {0, 0, -1, 5, 0},   // entry 0 is never examined
      {9, 0, -1, 5, 2},   {7, 1, +1, 1, 2}, {7, 1, +1, 3, 4},
      {2, -1, +1, 1, 3},  {3, -1, -1, 6, 5}, {8, 0, +1, 6, 6},
  };
  for (const auto& c : cases) {
    // r carries the start in and the found record out, so it is set again for each case.
    int r = c.start;
    EXPECT_EQ(SeekIndex(s, 1, c.key, c.mode, c.dir, 6, r), c.expected) << c.key;
    EXPECT_EQ(r, c.expected);
  }
  // A look-up index shorter than its file: the records past it stay candidates.
  int r = 5;
  // The index ends at record 6 and the file at 10. Records 5 and 6 do not hold 99, so the search
  // stops at 7, the first record without a key.
  EXPECT_EQ(SeekIndex(s, 1, 99, 0, +1, 10, r), 7);
}

}  // namespace
}  // namespace forms
