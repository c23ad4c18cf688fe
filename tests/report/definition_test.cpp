// Report specification files: the definition lines key by key, the field entries, the
// limits, the completeness check and the layout sections.
#include <gtest/gtest.h>

#include "report/definition.h"
#include "tests/report/fixture.h"

namespace {

using report::ParseReportDefinition;
using report::ReportDefinition;

ReportDefinition Parse(const std::string& text) {
  auto r = ParseReportDefinition(text, "T.RPT");
  EXPECT_TRUE(r.ok()) << r.message();
  return r.ok() ? *r : ReportDefinition{};
}

TEST(ReportDefinition, DefinitionLines) {
  struct Case {
    const char* what;
    std::string text;
    void (*check)(const ReportDefinition&);
  } cases[] = {
      {"a line without a colon continues the key", "Fields: RDATE Sorted\nMILES\n",
       [](const ReportDefinition& s) {
         ASSERT_EQ(s.fieldEntries.size(), 2u);
         EXPECT_EQ(s.fieldEntries[1], "MILES");
       }},
      {"CR LF and LF lines read alike", "File: RIDE\r\nType: Scrn:\r\n",
       [](const ReportDefinition& s) {
         EXPECT_EQ(s.dataFile, "RIDE");
         EXPECT_EQ(s.destination, "Scrn:");
       }},
      {"a File: line with a leading blank is another line", " File: RIDE\nFile: GOALS\n",
       [](const ReportDefinition& s) {
         EXPECT_EQ(s.dataFile, "GOALS");
         ASSERT_EQ(s.otherLines.size(), 1u);
         EXPECT_EQ(s.otherLines[0], "RIDE");
       }},
      {"only the first Type: line is the destination", "Type: Lpt1:\nType: Scrn:\n",
       [](const ReportDefinition& s) {
         EXPECT_EQ(s.destination, "Lpt1:");
         ASSERT_EQ(s.otherLines.size(), 1u);
         EXPECT_EQ(s.otherLines[0], "Scrn:");
       }},
      {"Init: bytes are appended per line", "Init: 27,69\nInit: 15\nUninit: 12\n",
       [](const ReportDefinition& s) {
         EXPECT_EQ(s.initCodes, std::string("\x1b\x45\x0f"));
         EXPECT_EQ(s.uninitCodes, "\f");
       }},
      {"an Init: item that is no number is the byte 0", "Init: 27,x\n",
       [](const ReportDefinition& s) { EXPECT_EQ(s.initCodes, std::string("\x1b\0", 2)); }},
      {"Pagesize: 0 and none mean no paging", "Pagesize: 0\n",
       [](const ReportDefinition& s) { EXPECT_EQ(s.pageSize, 0); }},
      {"Pagesize: is rounded", "Pagesize: 55.6\n",
       [](const ReportDefinition& s) { EXPECT_EQ(s.pageSize, 56); }},
      {"Criteria: lines are joined with blanks", "Criteria: MILES > 20\nCriteria: And MILES < 40\n",
       [](const ReportDefinition& s) { EXPECT_EQ(s.criteria, " MILES > 20  And MILES < 40 "); }},
      {"Total and Average make a column and a total",
       "Fields: Total MILES Sorted\nFields: Average AVGSPEED\n",
       [](const ReportDefinition& s) {
         ASSERT_EQ(s.fieldEntries.size(), 2u);
         EXPECT_EQ(s.fieldEntries[0], "MILES Sorted");
         ASSERT_EQ(s.totals.size(), 2u);
         EXPECT_EQ(s.totals[0].entry, 1);
         EXPECT_EQ(s.totals[0].kind, 0);
         EXPECT_EQ(s.totals[0].field, "MILES");
         EXPECT_EQ(s.totals[1].entry, 2);
         EXPECT_EQ(s.totals[1].kind, 1);
       }},
      {"Today alone is a plain field, Today with a word a header field",
       "Fields: Today\nFields: Today date\nFields: Form; CNAME x\n",
       [](const ReportDefinition& s) {
         ASSERT_EQ(s.fieldEntries.size(), 1u);
         EXPECT_EQ(s.fieldEntries[0], "Today");
         ASSERT_EQ(s.headerKinds.size(), 2u);
         EXPECT_EQ(s.headerKinds[0], "Today ");
         EXPECT_EQ(s.headerKinds[1], "Form; ");
         ASSERT_EQ(s.formReferences.size(), 1u);
         EXPECT_EQ(s.formReferences[0], "CNAME");
       }},
      {"Number and words inside the list are ignored", "Fields: Number 5\nFields: day x\n",
       [](const ReportDefinition& s) {
         EXPECT_TRUE(s.fieldEntries.empty());
         EXPECT_TRUE(s.headerKinds.empty());
       }},
      {"Chain: sets the target", "Chain: RIDEBIKE\n",
       [](const ReportDefinition& s) {
         EXPECT_TRUE(s.chain);
         EXPECT_EQ(s.chainTarget, "RIDEBIKE");
       }},
      {".Enddef inside a criteria value ends the definition",
       "Criteria: NAME = \".Enddef\"\nFile: RIDE\n",
       [](const ReportDefinition& s) {
         EXPECT_EQ(s.criteria, "");
         EXPECT_EQ(s.dataFile, "");
         ASSERT_EQ(s.layoutLines.size(), 1u);
         EXPECT_EQ(s.layoutLines[0], "File: RIDE");
       }},
      {"a blank line carries nothing", "Fields: A\n\nFields:\nB\n",
       [](const ReportDefinition& s) {
         ASSERT_EQ(s.fieldEntries.size(), 2u);
         EXPECT_EQ(s.fieldEntries[1], "B");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.check(Parse(c.text));
  }
}

TEST(ReportDefinition, TableLimitsAreRefusedWithAMessage) {
  struct Case {
    const char* what;
    std::string line;
    int allowed;
  } cases[] = {
      {"field entries", "Fields: MILES\n", 150},
      {"lines under unknown keys", "Note: x\n", 10},
      {"header fields", "Fields: Page x\n", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    for (int i = 0; i < c.allowed; ++i) text += c.line;
    EXPECT_TRUE(ParseReportDefinition(text, "T.RPT").ok());
    auto r = ParseReportDefinition(text + c.line, "T.RPT");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find("T.RPT has more than"), std::string::npos);
    EXPECT_NE(r.message().find(c.what), std::string::npos);
  }
  std::string layout = ".Enddef\n";
  for (int i = 0; i < 200; ++i) layout += "x\n";
  EXPECT_TRUE(ParseReportDefinition(layout, "T.RPT").ok());
  EXPECT_FALSE(ParseReportDefinition(layout + "x\n", "T.RPT").ok());
  EXPECT_FALSE(ParseReportDefinition("Init: 27,300\n", "T.RPT").ok());
}

TEST(ReportDefinition, CompletenessNamesWhatIsMissing) {
  struct Case {
    const char* text;
    const char* missing;  // empty: complete
  } cases[] = {
      {"File: RIDE\nType: Scrn:\nFields: MILES\n", ""},
      {"Type: Scrn:\nFields: MILES\n", "Missing - Data File Name!  "},
      {"File: RIDE\nFields: MILES\n", "Missing - Report Type!  "},
      {"File: RIDE\nType: Scrn:\n", "Missing - Report Fields!  "},
      {"File: RIDE\nType: Scrn:\nOther: x\n", ""},
      {"Fields: MILES\n", "Missing - Data File Name!  Report Type!  "},
      {"Type: Delete.TXT\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto lines = report::MissingItems(Parse(c.text));
    if (std::string(c.missing).empty()) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[0], "Incomplete or damaged report file.  ");
      EXPECT_EQ(lines[1], c.missing);
    }
  }
}

TEST(ReportDefinition, LayoutSections) {
  const std::string owner = "Jordan Avery";
  const std::string carets30(30, '^'), carets29(29, '^');
  auto s = report::SplitLayout(rpt::Slotted(
      {"Log of " + carets30, carets29, ".Group", "Bike @@@", ".Data", "@@@ @@", ".Enddata",
       "Group @@", "----", ".Endgroup", "All @@", ".Endpage", "end"}),
      owner, "\r\n");
  EXPECT_EQ(s.pageHeader, "Log of Jordan Avery                  \r\n" + carets29 + "\r\n");
  EXPECT_EQ(s.groupHeader, rpt::Lines({"Bike @@@"}));
  EXPECT_EQ(s.data, rpt::Lines({"@@@ @@"}));
  EXPECT_EQ(s.groupTotals, rpt::Lines({"Group @@"}));
  EXPECT_EQ(s.groupFooter, "----\r\n");
  EXPECT_EQ(s.reportTotals, rpt::Lines({"All @@"}));
  EXPECT_EQ(s.pageFooter, "end\r\n");

  // Without .Group there is no group header; without .Enddata no totals and no footer.
  auto t = report::SplitLayout(rpt::Slotted({"Head", ".Data", "@@"}), owner, "\r\n");
  EXPECT_EQ(t.pageHeader, "Head\r\n");
  EXPECT_EQ(t.groupHeader, "");
  EXPECT_EQ(t.data, rpt::Lines({"@@"}));
  EXPECT_EQ(t.reportTotals + t.pageFooter + t.groupTotals, "");

  // A line that occurs inside the marker list (".End") is a marker too.
  auto u = report::SplitLayout({"Head", ".End", "x"}, owner, "\r\n");
  EXPECT_EQ(u.pageHeader, "Head\r\n");
  EXPECT_EQ(u.data, "");
}

}  // namespace
