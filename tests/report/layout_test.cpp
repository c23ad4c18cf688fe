// Layout: the numeric picture, the arithmetic tail, and whole reports compared byte for
// byte with what the rules give when worked out by hand.
#include <gtest/gtest.h>

#include "report/criteria.h"
#include "report/layout.h"
#include "report/run.h"
#include "report/select.h"
#include "report/sort.h"
#include "report/definition.h"
#include "services/calendar.h"
#include "tests/report/fixture.h"

namespace {

using rpt::Field;
using rpt::Record;

TEST(NumericPicture, Cases) {
  struct Case {
    double v;
    int width, decimals, type;
    const char* text;  // empty: does not fit
  } cases[] = {
      {5.25, 5, 2, 10, "$5.25"},     {12.5, 5, 2, 10, ""},          {12.5, 8, 2, 10, "  $12.50"},
      {1234.5, 6, 1, 4, ""},         {1234.5, 7, 1, 4, "1,234.5"},  {20, 5, 0, 3, "   20"},
      {1234, 6, 0, 3, " 1,234"},     {1234567, 9, 0, 5, "1,234,567"}, {9, 1, 0, 3, "9"},
      {10, 1, 0, 3, ""},             {-3, 1, 0, 3, ""},             {0.5, 6, 2, 4, "  0.50"},
      {2.5, 3, 0, 5, "  3"},         {-2.5, 3, 0, 5, " -3"},        {-12, 3, 0, 3, "-12"},
      {-123, 3, 0, 3, ""},           {7, 0, 0, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.v) + " in " + std::to_string(c.width));
    EXPECT_EQ(report::FormatNumber(c.v, c.width, c.decimals, c.type), c.text);
  }
}

TEST(ArithmeticTail, LeftToRightWithFieldsAndZeroDivision) {
  testdir::TempDir dir;
  const std::vector<Field> fields = {{"MILES", 4, 4, 1}, {"HOURS", 3, 2}, {"ZERO", 3, 2}};
  rpt::WriteForm("LOG", fields);
  auto form = report::LoadDataForm("LOG");
  ASSERT_TRUE(form.ok());
  const std::string bytes = Record(fields).Single(1, 30).Int(2, 2).Int(3, 0).Bytes();
  std::span<const uint8_t> rec(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  struct Case {
    const char* tail;
    double result;
  } cases[] = {
      {"* 2", 60},         {"+ 2 * 3", 96},        {"/ HOURS ", 15},    {"/ ZERO ", 0},
      {"* 2 Sorted", 60},  {"+ en 5", 30},         {"- 0.5", 29.5},     {"/ HOURS", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_DOUBLE_EQ(report::ApplyTail(30, c.tail, *form, rec), c.result);
  }
}

class StringOutput : public report::ReportOutput {
 public:
  bool Write(std::string_view text) override {
    text_ += text;
    return true;
  }
  bool BeforeRecord(int, int) override { return true; }
  std::string text_;
};

// The steps of a report run, from the report specification text to the printed bytes.
std::string RunReport(const std::string& definitionText) {
  report::ReportRun run;
  auto definition = report::ParseReportDefinition(definitionText, "T.RPT");
  EXPECT_TRUE(definition.ok());
  run.definition = *definition;
  EXPECT_TRUE(report::ReadLayout(run, "Owner").ok());
  auto loaded = report::LoadForms(run);
  EXPECT_TRUE(loaded.ok()) << loaded.message();
  if (!loaded.ok()) return {};
  EXPECT_TRUE(report::ReadRecords(run).ok());
  auto planned = report::PlanReport(run, nullptr, "12-24-2026");
  EXPECT_TRUE(planned.ok()) << planned.message();
  auto selected = report::SelectStage(run);
  EXPECT_TRUE(selected.ok() && *selected);
  EXPECT_TRUE(report::SortStage(run).ok());
  report::FillHeader(run, nullptr, "12-24-2026", "10:00:00");
  StringOutput out;
  auto end = report::PrintReport(run, out);
  EXPECT_TRUE(end.ok());
  return out.text_;
}

const std::vector<Field> kLog = {{"GRP", 1, 2}, {"NAME", 1, 6}, {"MILES", 4, 4, 1}, {"RDATE", 6, 2}};

Record Log(const char* g, const char* name, float miles, int date = -32765) {
  return Record(kLog).Text(1, g).Text(2, name).Single(3, miles).Int(4, date);
}

class Reports : public ::testing::Test {
 protected:
  void SetUp() override { rpt::WriteForm("LOG", kLog); }
  testdir::TempDir dir_;
};

TEST_F(Reports, GroupedWithTotalsOverSeveralPages) {
  rpt::WriteRecords("LOG", {Log("A", "one", 10), Log("B", "two", 20), Log("A", "three", 30),
                            Log("B", "four", 5), Log("A", "five", 2.5)});
  const std::string definition = rpt::Lines({"File: LOG", "Type: OUT.TXT", "Pagesize: 12", "Fields: GRP Grouped",
                                       "Fields: NAME", "Fields: Total MILES", "Fields: Page x", ".Enddef",
                                       "Log page @@@", ".Group", "Group @@", ".Data", " @@@@@@ @@@@@",
                                       ".Enddata", " Sum   @@@@@@", ".Endgroup", " All   @@@@@@"});
  // Body lines: 12 - 1 header line = 11, a multiple of the one data line, less 1: 10. At the
  // change to group B the counter stands at 5: 5 + 5 >= 10 - 1 breaks the page for A's totals
  // under a continuation header, then 2 + 5 >= 10 - 1 - 1 - 1 breaks it again for group B.
  EXPECT_EQ(RunReport(definition), "Log page  1 \r\n"
                       "Group A \r\n"
                       " one     10.0\r\n"
                       " three   30.0\r\n"
                       " five     2.5\r\n"
                       "\f"
                       "Log page  2 \r\n"
                       "Group A \r\n"
                       " Sum     42.5\r\n"
                       "\f"
                       "Log page  3 \r\n"
                       "Group B \r\n"
                       " two     20.0\r\n"
                       " four     5.0\r\n"
                       " Sum     25.0\r\n"
                       " All     67.5\r\n"
                       "\f");
}

TEST_F(Reports, AverageAndNoPaging) {
  rpt::WriteRecords("LOG", {Log("A", "one", 10), Log("A", "two", 20), Log("A", "three", 30)});
  const std::string definition = rpt::Lines({"File: LOG", "Type: OUT.TXT", "Fields: NAME", "Fields: Average MILES",
                                       "Fields: Today x", "Fields: Now x", ".Enddef", "Head @@@@@@@@@@ @@@@@",
                                       ".Data", "@@@@@@ @@@@@", ".Enddata", "Avg @@@@@"});
  EXPECT_EQ(RunReport(definition), "Head 12-24-2026 10:00\r\none     10.0\r\ntwo     20.0\r\nthree   30.0\r\n"
                             "Avg  20.0\r\n\f");
}

TEST_F(Reports, WithoutPagingTheLastGroupsTotalsFollowWithoutABreak) {
  std::vector<Record> records;
  for (int i = 0; i < 40; ++i) records.push_back(Log(i < 30 ? "A" : "B", "r", 1));
  rpt::WriteRecords("LOG", records);
  const std::string definition = rpt::Lines({"File: LOG", "Type: OUT.TXT", "Pagesize: 0", "Fields: GRP Grouped",
                                       "Fields: Total MILES", ".Enddef", "Head", ".Group", "G @@",
                                       ".Data", "@@@@", ".Enddata", "S @@@@", ".Endgroup", "T @@@@"});
  const std::string out = RunReport(definition);
  EXPECT_EQ(out.find("Head"), out.rfind("Head"));  // the header once
  EXPECT_EQ(out.find('\f'), out.size() - 1);       // one form feed, at the end
  EXPECT_NE(out.find("S 30.0\r\nG B \r\n"), std::string::npos);
  EXPECT_NE(out.find("S 10.0\r\nT 40.0\r\n\f"), std::string::npos);
}

TEST_F(Reports, EmptyDatesAndTotalsWidenedToTheLeft) {
  rpt::WriteRecords("LOG", {Log("A", "x", 1000), Log("A", "y", 234.5, services::DateToSerial("12-24-2026"))});
  const std::string definition = rpt::Lines({"File: LOG", "Type: OUT.TXT", "Fields: GRP Grouped",
                                       "Fields: RDATE", "Fields: Total MILES", ".Enddef", ".Group",
                                       "@@@@@@@@", ".Data", "@@@@@@@@@@|@@@@@@@", ".Enddata",
                                       "Sum:  @@@@@@"});
  EXPECT_EQ(RunReport(definition), "A       \r\n"
                       "  -  -    |1,000.0\r\n"
                       "12-24-2026|  234.5\r\n"
                       "Sum: 1,234.5\r\n"
                       "\f");
}

TEST_F(Reports, GroupedPageStartsEveryGroupOnANewPage) {
  rpt::WriteRecords("LOG", {Log("A", "one", 1), Log("B", "two", 2)});
  const std::string definition = rpt::Lines({"File: LOG", "Type: OUT.TXT", "Pagesize: 60", "Fields: GRP Grouped Page",
                                       "Fields: NAME", ".Enddef", "Head", ".Group", "G @@", ".Data", "@@@@@@",
                                       ".Enddata", "Foot", ".Endgroup"});
  EXPECT_EQ(RunReport(definition), "Head\r\n\fHead\r\nG A \r\none   \r\nFoot\r\n\fHead\r\nG B \r\ntwo   \r\nFoot\r\n\f");
}

TEST_F(Reports, PageFooterEndsEveryPage) {
  std::vector<Record> records;
  for (int i = 0; i < 5; ++i) records.push_back(Log("A", "r", 1));
  rpt::WriteRecords("LOG", records);
  // Page size 9: body 9 - 1 - 1 = 7, less 1: 6; a break after the second record (2 + 5 > 6).
  const std::string definition = rpt::Lines({"File: LOG", "Type: OUT.TXT", "Pagesize: 9", "Fields: NAME",
                                       ".Enddef", "H", ".Data", "@", ".Enddata", "-- end of page"});
  EXPECT_EQ(RunReport(definition), "H\r\nr\r\nr\r\n-- end of page\r\n\fH\r\nr\r\nr\r\n-- end of page\r\n\f"
                       "H\r\nr\r\n-- end of page\r\n\f");
}

TEST_F(Reports, BadFieldNameIsNamed) {
  auto definition = report::ParseReportDefinition(rpt::Lines({"File: LOG", "Fields: NOSUCH"}), "T.RPT");
  auto form = report::LoadDataForm("LOG");
  auto plan = report::InterpretFields(*definition, *form);
  ASSERT_FALSE(plan.ok());
  EXPECT_EQ(plan.message(), "Bad Field Name!  -->NOSUCH");
}

}  // namespace

namespace {

TEST(Reports2, CompositeTypesChoicesAndRelatedColumns) {
  testdir::TempDir dir;
  const std::vector<Field> bike = {{"BIKENAME", 1, 10}, {"WHEEL", 3, 2}};
  rpt::WriteForm("BIKE", bike);
  rpt::WriteRecords("BIKE", {Record(bike).Text(1, "Road").Int(2, 28)});
  const std::vector<Field> log = {{"PHONE", 7, 10}, {"SSN", 8, 9}, {"ZIP", 9, 9},
                                  {"RBIKE", 13, 2, 0, false, "BIKE", 1}};
  rpt::WriteForm("LOG", log);
  rpt::WriteRecords("LOG", {Record(log).Text(1, "5551234567").Text(2, "123456789").Text(3, "123456789").Int(4, 1),
                            Record(log).Text(1, "").Text(2, "").Text(3, "12345").Int(4, 0)});
  const std::string definition = rpt::Lines({"File: LOG.DAT", "Type: OUT.TXT", "Fields: PHONE", "Fields: SSN",
                                       "Fields: ZIP", "Fields: RBIKE", "Fields: Related RBIKE Field 2",
                                       ".Enddef", ".Data", "@@@@@@@@@@@@@@|@@@@@@@@@@@|@@@@@@@@@@|@@@@@@|@@@@"});
  EXPECT_EQ(RunReport(definition), "(555) 123-4567|123-45-6789|12345-6789|Road  |  28\r\n"
                             "(   )    -    |   -  -    |12345     |      |    \r\n"
                             "\f");
}

// A related column names a field of the look-up form by number; one past any field (however
// large: no int holds 3e58) shows nothing.
TEST(Reports2, ARelatedFieldNumberPastTheFormShowsNothing) {
  testdir::TempDir dir;
  const std::vector<Field> bike = {{"BIKENAME", 1, 10}, {"WHEEL", 3, 2}};
  rpt::WriteForm("BIKE", bike);
  rpt::WriteRecords("BIKE", {Record(bike).Text(1, "Road").Int(2, 28)});
  const std::vector<Field> log = {{"RBIKE", 13, 2, 0, false, "BIKE", 1}};
  rpt::WriteForm("LOG", log);
  rpt::WriteRecords("LOG", {Record(log).Int(1, 1)});
  const struct {
    const char* field;
    const char* printed;
  } cases[] = {{"2", "  28"}, {"3", "    "}, {"0", "    "}, {"-7", "    "}, {"3e58", "    "}, {"1e400", "    "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const std::string definition =
        rpt::Lines({"File: LOG.DAT", "Type: OUT.TXT", "Fields: Related RBIKE Field " + std::string(c.field), ".Enddef",
                    ".Data", "@@@@"});
    EXPECT_EQ(RunReport(definition), std::string(c.printed) + "\r\n\f");
  }
}

TEST(Reports2, AGroupedReportWithoutRecordsHasNoLastGroup) {
  testdir::TempDir dir;
  rpt::WriteForm("LOG", kLog);
  rpt::WriteRecords("LOG", {Log("A", "one", 10)});
  const std::string definition = rpt::Lines({"File: LOG", "Type: OUT.TXT", "Criteria: MILES > 99", "Fields: GRP Grouped",
                                       "Fields: Total MILES", ".Enddef", "Head", ".Group", "G @@", ".Data",
                                       "@@@@@", ".Enddata", "S @@@@@", "--", ".Endgroup", "T @@@@@"});
  EXPECT_EQ(RunReport(definition), "Head\r\nT   0.0\r\n\f");
}

}  // namespace

namespace {

TEST(NumberText, SevenSignificantDigitsWithABlankUnlessNegative) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0, " 0"},           {1234.5, " 1234.5"},        {-0.5, "-0.5"},
      {0.1 + 0.2, " 0.3"}, {123456789, " 1.234568e+08"}, {1e-5, " 1e-05"},
      {2.0 / 3, " 0.6666667"},
  };
  for (const Case& c : cases) EXPECT_EQ(report::NumberText(c.v), c.text) << c.v;
}

}  // namespace
