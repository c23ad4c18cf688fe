// Selection: the criteria grammar with And and Or and its messages, and the scan of the
// record file (index use, deleted records).
#include <gtest/gtest.h>

#include "records/record_file.h"
#include "report/criteria.h"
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
    return report::SelectRecords(form_, table, {.screen = false});
  }

  testdir::TempDir dir_;
  report::DataForm form_;
};

TEST_F(Selection, Criteria) {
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
      {" RBIKE = Choice 1 ", {1, 3}},
      {" NAME = ALPS and COUNT = 9 ", {}},
      {" NAME > ALP ", {1, 2}},
      {" NAME = Batch: ", {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.criteria);
    auto got = Select(c.criteria);
    ASSERT_TRUE(got.ok()) << got.message();
    EXPECT_EQ(*got, c.records);
  }
}

TEST_F(Selection, CriteriaMessagesShowTheTextAndACaret) {
  struct Case {
    const char* criteria;
    const char* message;
  } cases[] = {
      {" MILES 20 ", " MILES 20 \n ^\nIncomplete Criteria!"},
      {" MILES > 2 And WHAT = 3 ", " MILES > 2 And WHAT = 3 \n               ^\nBad Field Name!"},
      {" RBIKE = Choice ", "Bad Choice Number!"},
      {" NAME = Form; CNAME ", "Form; CNAME\n    ^\nBad Field Name!"},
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

TEST_F(Selection, AMissingRecordFileIsNamed) {
  std::remove("RIDE.DAT");
  auto got = Select("");
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.message(), "File: RIDE.DAT not found!  Cannot continue.");
}

}  // namespace
