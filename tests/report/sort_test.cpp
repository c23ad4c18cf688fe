// Sorting the match list: key classes and directions, a second key, and the runs that
// more records than one run holds go through (their files gone afterwards).
#include <gtest/gtest.h>

#include <filesystem>

#include "records/record_file.h"
#include "report/sort.h"
#include "services/calendar.h"
#include "services/files.h"
#include "tests/report/fixture.h"

namespace {

using rpt::Field;
using rpt::Record;

// Sort keys name fields by their position here, counted from 1: {3, true} is MILES, descending. An
// empty key {} means there is no such key.
const std::vector<Field> kForm = {{"RDATE", 6, 2}, {"NAME", 1, 4}, {"MILES", 5, 8}, {"GROUP", 3, 2}};

class Sorting : public ::testing::Test {
 protected:
  void Write(const std::vector<Record>& records) {
    rpt::WriteForm("LOG", kForm);
    rpt::WriteRecords("LOG", records);
    auto f = report::LoadDataForm("LOG");
    ASSERT_TRUE(f.ok()) << f.message();
    form_ = *f;
  }
  // SortMatches reorders the list it is given. Here that is the by-value copy, so the caller's
  // list keeps its order and can be sorted again. A small chunk forces run files with few records.
  std::vector<int> Sort(report::SortKey k1, report::SortKey k2, std::vector<int> matches,
                        int chunk = report::kMaxChunk) {
    auto data = report::ReadRecordFile("LOG.DAT", form_.recordLength);
    EXPECT_TRUE(data.ok());
    auto r = report::SortMatches(form_, *data, k1, k2, matches, {.chunk = chunk, .step = {}});
    EXPECT_TRUE(r.ok()) << r.message();
    return matches;
  }
  testdir::TempDir dir_;
  report::DataForm form_;
};

Record R(const char* date, const char* name, double miles, int group) {
  return Record(kForm).Int(1, services::DateToSerial(date)).Text(2, name).Double(3, miles).Int(4, group);
}

// In the last case GROUP puts records 2 and 4 (group 1) before 1 and 3 (group 2); MILES descending
// then orders 100 before -1 and 20 before 3.5, which gives 4, 2, 3, 1. The dates cross a year end
// because comparing them as month-first text would put 12-30-2025 last instead of first.
TEST_F(Sorting, KeyClassesAndDirections) {
  Write({R("01-05-2026", "9", 3.5, 2), R("12-30-2025", "10", -1, 1), R("02-01-2026", "b", 20, 2),
         R("01-01-2026", "B", 100, 1)});
  const std::vector<int> all = {1, 2, 3, 4};
  struct Case {
    const char* what;
    report::SortKey k1, k2;
    std::vector<int> order;
  } cases[] = {
      {"dates as day numbers, newest first", {1, true}, {}, {3, 1, 4, 2}},
      {"dates ascending across the year end", {1, false}, {}, {2, 4, 1, 3}},
      {"text as raw bytes: 10 before 9, upper before lower", {2, false}, {}, {2, 1, 4, 3}},
      {"doubles as numbers", {3, false}, {}, {2, 1, 3, 4}},
      {"a second key orders equal first keys", {4, false}, {3, true}, {4, 2, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Sort(c.k1, c.k2, all), c.order);
  }
}

TEST_F(Sorting, EqualFirstKeysLeaveTheOrderToTheSecond) {
  Write({R("01-01-2026", "c", 1, 7), R("01-01-2026", "a", 1, 7), R("01-01-2026", "b", 1, 7)});
  EXPECT_EQ(Sort({4, false}, {2, false}, {1, 2, 3}), std::vector<int>({2, 3, 1}));
  // One record: nothing to do.
  EXPECT_EQ(Sort({4, false}, {2, false}, {3}), std::vector<int>({3}));
}

TEST_F(Sorting, ThreeRunsMergeToTheSameOrderAndLeaveNoRunFiles) {
  std::vector<Record> records;
  // MILES repeats after 11 records, but GROUP differs between such a pair because 11 is no
  // multiple of 3. No two records tie on both keys, so there is one right order and both ways of
  // sorting must reach it.
  for (int i = 0; i < 14; ++i) records.push_back(R("01-01-2026", "x", (i * 7) % 11, i % 3));
  Write(records);
  std::vector<int> all;
  for (int i = 1; i <= 14; ++i) all.push_back(i);
  const std::vector<int> inMemory = Sort({4, false}, {3, true}, all);
  // Runs of 5 records: three run files, merged.
  const std::vector<int> merged = Sort({4, false}, {3, true}, all, 5);
  EXPECT_EQ(merged, inMemory);
  EXPECT_TRUE(services::MatchingFiles("$QPass*.Tmp").empty());
}

// Fourteen records in runs of five need three run files, and a directory blocks the second. The
// sort has to name that file in its message and remove the first run file, but leave the
// directory, which it did not make.
TEST_F(Sorting, ARunFileThatCannotBeMadeFailsAndLeavesNoRunFiles) {
  std::vector<Record> records;
  for (int i = 0; i < 14; ++i) records.push_back(R("01-01-2026", "x", i, 0));
  Write(records);
  std::vector<int> all;
  for (int i = 1; i <= 14; ++i) all.push_back(i);
  // Something that is not a run file stands where the second one goes.
  std::filesystem::create_directory("$QPass2.Tmp");
  auto data = report::ReadRecordFile("LOG.DAT", form_.recordLength);
  ASSERT_TRUE(data.ok());
  auto r = report::SortMatches(form_, *data, {3, false}, {}, all, {.chunk = 5, .step = {}});
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.message().find("$QPass2.Tmp"), std::string::npos) << r.message();
  EXPECT_FALSE(std::filesystem::exists("$QPass1.Tmp"));
  EXPECT_TRUE(std::filesystem::is_directory("$QPass2.Tmp"));
}

TEST_F(Sorting, MoreRecordsThanOneRunHoldsGoThroughTheMerge) {
  std::vector<Record> records;
  // Two full runs and three records more, so the default run size alone leads to the merge.
  const int n = 2 * report::kMaxChunk + 3;
  for (int i = 0; i < n; ++i) records.push_back(R("01-01-2026", "x", (i * 7919) % 10007, 0));
  Write(records);
  std::vector<int> all;
  for (int i = 1; i <= n; ++i) all.push_back(i);
  const std::vector<int> sorted = Sort({3, false}, {}, all);
  ASSERT_EQ(sorted.size(), all.size());
  // Record r holds (r - 1) * 7919 % 10007 miles, so the value can be worked out again from the
  // record number. Record 2 holds 7919 and record 3 holds 5831, so 3 must come before 2.
  for (size_t i = 1; i < sorted.size(); ++i)
    ASSERT_LE((sorted[i - 1] - 1) * 7919 % 10007, (sorted[i] - 1) * 7919 % 10007) << i;
  EXPECT_TRUE(services::MatchingFiles("$QPass*.Tmp").empty());
}

}  // namespace
