// Selection: the criteria grammar with And and Or and its messages, and the scan of the
// record file (index use, deleted records).
#include <gtest/gtest.h>

#include "records/record_file.h"
#include "report/criteria.h"
#include "records/record_file.h"
#include "report/select.h"
#include "services/calendar.h"
#include "tests/report/fixture.h"

namespace {

using rpt::Field;
using rpt::Record;

const std::vector<Field> kRide = {{"NAME", 1, 12, 0, true},     {"MILES", 4, 4, 1},
                                  {"RDATE", 6, 2, 0, true},      {"RBIKE", 13, 2, 0, false, "BIKE", 1},
                                  {"COUNT", 3, 2}};

int Day(const char* date) { return services::DateToSerial(date); }

class Selection : public ::testing::Test {
 protected:
  void SetUp() override {
    rpt::WriteForm("RIDE", kRide);
    auto r = [](const char* name, float miles, const char* date, int bike, int count) {
      return Record(kRide).Text(1, name).Single(2, miles).Int(3, Day(date)).Int(4, bike).Int(5, count);
    };
    rpt::WriteRecords("RIDE", {r("Alpine", 20, "12-20-2026", 1, 5), r("alps", 40, "12-24-2026", 2, 8),
                               r("Coast", 19.9f, "12-25-2026", 1, 9),
                               r("Lake Alpine", 41, "01-02-2027", 3, 5),
                               r("Alpine", 30, "12-24-2026", 1, 5).Deleted()});
    auto form = report::LoadDataForm("RIDE");
    ASSERT_TRUE(form.ok()) << form.message();
    form_ = *form;
  }

  services::Result<std::vector<int>> Select(const std::string& criteria,
                                            const report::TypedValues* typed = nullptr) {
    report::CriteriaTable table = report::DefaultCriteria(form_);
    auto parsed = report::ParseCriteria(criteria, form_, typed, "12-24-2026", table);
    if (!parsed) return parsed.failure();
    auto data = report::ReadRecordFile("RIDE.DAT", form_.recordLength);
    if (!data) return data.failure();
    auto selected = report::SelectRecords(form_, *data, table);
    if (!selected) return selected.failure();
    return selected->matches;
  }

  testdir::TempDir dir_;
  report::DataForm form_;
};

TEST_F(Selection, Criteria) {
  const std::string nearlyTooLong = " MILES > " + std::string(308, '9') + " ";
  struct Case {
    const char* criteria;
    std::vector<int> records;
  } cases[] = {
      {"", {1, 2, 3, 4}},
      {" MILES > 20  And MILES < 40 ", {1, 2}},
      {" COUNT = 5  Or COUNT = 9 ", {1, 3, 4}},
      {" NAME = ALP ", {1, 2}},
      {" NAME = alp* ", {1, 2, 4}},
      {" NAME = *PINE ", {1, 4}},
      {" NAME = \"Coast\" ", {3}},
      {" RDATE > Today ", {2, 3, 4}},
      {" RDATE = 12-24-2026 ", {2}},
      // Dates as the ride form takes them: "/" or "-", two-digit years by the one rule.
      {" RDATE = 12/24/26 ", {2}},
      {" RDATE > 12-25-26 ", {3, 4}},
      {" RDATE < 12-20-26 ", {1}},
      {" RDATE = 1-2-27 ", {4}},
      {" RBIKE = Choice 1 ", {1, 3}},
      {" NAME = ALPS and COUNT = 9 ", {}},
      {" NAME > ALP ", {1, 2}},
      {" NAME = Batch: ", {1, 2, 3, 4}},
      {nearlyTooLong.c_str(), {}},  // the largest a number holds: no ride rides that far
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.criteria);
    auto got = Select(c.criteria);
    ASSERT_TRUE(got.ok()) << got.message();
    EXPECT_EQ(*got, c.records);
  }
}

TEST_F(Selection, CriteriaMessagesShowTheTextAndACaret) {
  const std::string tooLong = " MILES > " + std::string(310, '9') + " ";
  struct Case {
    const char* criteria;
    const char* message;
  } cases[] = {
      {" MILES 20 ", " MILES 20 \n ^\nIncomplete Criteria!"},
      {" MILES > 2 And WHAT = 3 ", " MILES > 2 And WHAT = 3 \n               ^\nBad Field Name!"},
      {" RBIKE = Choice ", "Bad Choice Number!"},
      {" NAME = Form; CNAME ", "Form; CNAME\n    ^\nBad Field Name!"},
      {" RDATE > abc ", "abc is not a date."},
      {" RDATE < 13-45-2026 ", "13-45-2026 is not a date."},
      // Past what a number holds: refused, not read as 0 (which selects every ride).
      {" MILES > 1E999 ", "Number out of range! --> ``1E999''"},
      {tooLong.c_str(), "Number out of range! --> ``99999999999999999999...''"},
      {" COUNT < -1e400 ", "Number out of range! --> ``-1e400''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.criteria);
    auto got = Select(c.criteria);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.message(), c.message);
  }
}

TEST_F(Selection, FormReferencesTakeTheTypedValues) {
  rpt::WriteForm("CRIT", {{"CNAME", 1, 12}, {"CBIKE", 13, 2, 0, false, "BIKE", 1}});
  auto crit = report::LoadDataForm("CRIT");
  ASSERT_TRUE(crit.ok());
  report::TypedValues typed;
  typed.form = &*crit;
  typed.text = {"", "coast       ", "Road"};
  typed.choice = {0, 0, 2};
  auto got = Select(" NAME = Form; CNAME ", &typed);
  ASSERT_TRUE(got.ok()) << got.message();
  EXPECT_EQ(*got, std::vector<int>({3}));
  got = Select(" RBIKE = Form; CBIKE ", &typed);
  ASSERT_TRUE(got.ok()) << got.message();
  EXPECT_EQ(*got, std::vector<int>({2}));
}

TEST_F(Selection, AnIndexNarrowsTheScan) {
  // An index on NAME whose key for record 2 says something else: the scan follows the index.
  auto key = [](const char* t) { return static_cast<int16_t>(t[0] + 256 * t[1]); };
  std::vector<int16_t> entries = {0, key("AL"), key("ZZ"), key("CO"), key("LA"), key("AL")};
  services::SaveImage("NAME.NDX", services::BytesFromWords(entries));
  auto got = Select(" NAME = ALP ");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, std::vector<int>({1}));
  // With two alternatives no index is used.
  got = Select(" NAME = ALP  Or COUNT = 99 ");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, std::vector<int>({1, 2}));
  // An index shorter than the file is not used.
  entries.resize(3);
  services::SaveImage("NAME.NDX", services::BytesFromWords(entries));
  got = Select(" NAME = ALP ");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, std::vector<int>({1, 2}));
}

TEST_F(Selection, TypedDatesAreCheckedAsTheRideFormChecksThem) {
  rpt::WriteForm("CRIT", {{"FROM", 1, 11}, {"TO", 1, 11}, {"WHO", 1, 11}});
  auto crit = report::LoadDataForm("CRIT");
  ASSERT_TRUE(crit.ok());
  const char* criteria = " RDATE > Form; FROM  And RDATE < Form; TO  And NAME = Form; WHO ";
  struct Case {
    const char* from;
    const char* to;
    int refused;  // the field refused, 0: none
    const char* fromAfter;
    const char* toAfter;
  } cases[] = {
      {"12-20-26", "12/24/26", 0, "12-20-2026", "12-24-2026"},
      {"1/2/2027", "", 0, "01-02-2027", ""},
      {"Today", "", 0, "Today", ""},
      {"abc", "12-24-26", 1, "abc", "12-24-26"},
      {"12-20-26", "13-45-2026", 2, "12-20-2026", "13-45-2026"},
      {"  -  -    ", "12-24-26", 0, "", "12-24-2026"},  // the empty date: no bound
      {"12-24-26", "12-24-26", 0, "12-24-2026", "12-24-2026"},
      {"12-25-26", "12-24-26", 1, "12-25-2026", "12-24-2026"},  // the first after the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    report::TypedValues typed;
    typed.form = &*crit;
    typed.text = {"", c.from, c.to, "abc"};  // a text compared with a text field is no date
    auto refused = report::CheckTypedDates(criteria, form_, typed);
    EXPECT_EQ(refused ? refused->field : 0, c.refused);
    if (refused) {
      const std::string after = "12-25-2026 is after 12-24-2026: no day lies between.  Type it again, or Esc.";
      EXPECT_EQ(refused->message, std::string(c.fromAfter) == "12-25-2026"
                                      ? after
                                      : typed.text[refused->field] +
                                            " is not a date.  Type it again, or Esc to abandon the report.");
      continue;
    }
    EXPECT_EQ(typed.text[1], c.fromAfter);
    EXPECT_EQ(typed.text[2], c.toAfter);
  }
}

TEST_F(Selection, ARecordFileNotMadeYetIsEmptyAndStaysUnmade) {
  std::remove("RIDE.DAT");
  auto got = Select("");
  ASSERT_TRUE(got.ok()) << got.message();
  EXPECT_TRUE(got->empty());
  EXPECT_FALSE(services::FileExists("RIDE.DAT"));
}

TEST_F(Selection, StoppedBetweenRecordsItSaysSoAndKeepsNothing) {
  report::CriteriaTable table = report::DefaultCriteria(form_);
  auto data = report::ReadRecordFile("RIDE.DAT", form_.recordLength);
  ASSERT_TRUE(data.ok());
  std::vector<int> ticks;
  report::SelectProgress progress;
  progress.tick = [&](int record, int) {
    ticks.push_back(record);
    return false;
  };
  // Five records: no tick, the scan runs to the end.
  auto all = report::SelectRecords(form_, *data, table, progress);
  ASSERT_TRUE(all.ok());
  EXPECT_FALSE(all->stopped);
  EXPECT_TRUE(ticks.empty());
  std::vector<Record> many;
  for (int i = 0; i < 45; ++i) many.push_back(Record(kRide).Text(1, "x"));
  rpt::WriteRecords("RIDE", many);
  data = report::ReadRecordFile("RIDE.DAT", form_.recordLength);
  auto stopped = report::SelectRecords(form_, *data, table, progress);
  ASSERT_TRUE(stopped.ok());
  EXPECT_TRUE(stopped->stopped);
  EXPECT_TRUE(stopped->matches.empty());
  EXPECT_EQ(ticks, std::vector<int>({20}));
}

}  // namespace
