// Specified Route: the route list from ROUTE.DAT and the patch of the route report, byte
// for byte against the installed RIDERTE2.RPT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainlog/specified_route.h"
#include "tests/support/temp_dir.h"

namespace mainlog {
namespace {

using testdir::ReadFile;
using testdir::WriteFile;

std::string Installed() { return ReadFile(std::string(VLTR_SHARE_DIR) + "/RIDERTE2.RPT"); }

std::string RouteRecord(char status, const std::string& name) {
  std::string r(kRouteRecordLength, ' ');
  r[0] = status;
  r.replace(1, name.size(), name);
  return r;
}

// The positions (1-based) where two texts differ.
std::vector<size_t> Changed(const std::string& a, const std::string& b) {
  std::vector<size_t> at;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) at.push_back(i + 1);
  return at;
}

bool Within(const std::vector<size_t>& positions, size_t from, size_t to, size_t title) {
  for (size_t p : positions)
    if (!((p >= from && p <= to) || (p >= 77 && p <= 79) || (p >= title && p < title + 15)))
      return false;
  return true;
}

TEST(RouteReport, TheInstalledFileHasThePlacesOfTheRoute) {
  const std::string rpt = Installed();
  ASSERT_EQ(rpt.size(), 2204u);
  EXPECT_EQ(rpt.substr(53, 15), "NO ROUTE CHOSEN");
  EXPECT_EQ(rpt.substr(76, 3), "  0");
  EXPECT_EQ(rpt.substr(26 - 1, 10), "Criteria: ");
  EXPECT_EQ(rpt.substr(68, 8), " Choice ");
  const size_t tilde = rpt.find('~', 79);
  ASSERT_NE(tilde, std::string::npos);
  EXPECT_GT(tilde, rpt.find(".Enddef"));
}

TEST(RouteList, DeletedRoutesKeepTheirLines) {
  testdir::TempDir dir;
  WriteFile("ROUTE.DAT", RouteRecord('!', "Gone Loop") + RouteRecord(' ', "Hill Loop") +
                             RouteRecord(' ', "Canal Path"));
  const std::vector<std::string> e = RouteEntries();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[1], "");
  EXPECT_EQ(e[2], "Hill Loop      ");
  EXPECT_EQ(e[3], "Canal Path     ");
}

TEST(RouteList, AMissingRouteFileIsCreatedEmpty) {
  testdir::TempDir dir;
  EXPECT_EQ(RouteEntries().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists("ROUTE.DAT"));
  EXPECT_EQ(std::filesystem::file_size("ROUTE.DAT"), 0u);
}

TEST(RouteReport, RecordTwoIsWrittenWithItsNumber) {
  testdir::TempDir dir;
  const std::string before = Installed();
  WriteFile("RIDERTE2.RPT", before);
  ASSERT_EQ(PatchRouteReport("RIDERTE2.RPT", "Hill Loop      ", 2), RoutePatch::kPatched);
  const std::string after = ReadFile("RIDERTE2.RPT");
  ASSERT_EQ(after.size(), 2204u);
  const size_t title = before.find('~', 79);
  std::string expected = before;
  expected.replace(53, 15, "HILL LOOP      ");
  expected.replace(76, 3, "  2");
  expected.replace(title, 15, "Hill Loop      ");
  EXPECT_EQ(after, expected);
  EXPECT_EQ(after.find('~', 79), std::string::npos);
}

TEST(RouteReport, NumbersAreRightAligned) {
  const struct {
    int number;
    const char* text;
  } cases[] = {{5, "  5"}, {42, " 42"}, {999, "999"}};
  for (const auto& c : cases) {
    testdir::TempDir dir;
    WriteFile("RIDERTE2.RPT", Installed());
    ASSERT_EQ(PatchRouteReport("RIDERTE2.RPT", "A", c.number), RoutePatch::kPatched);
    EXPECT_EQ(ReadFile("RIDERTE2.RPT").substr(76, 3), c.text) << c.number;
  }
}

// A later patch finds the title by the name it wrote before, so the title always names
// the route that the criteria select; nothing else changes.
TEST(RouteReport, ASecondPatchRenamesTheTitleToo) {
  testdir::TempDir dir;
  const std::string installed = Installed();
  const size_t title = installed.find('~', 79);
  WriteFile("RIDERTE2.RPT", installed);
  ASSERT_EQ(PatchRouteReport("RIDERTE2.RPT", "Hill Loop", 2), RoutePatch::kPatched);
  const std::string first = ReadFile("RIDERTE2.RPT");
  ASSERT_EQ(PatchRouteReport("rideRTE2.rpt", "Canal Path", 11), RoutePatch::kPatched);
  const std::string second = ReadFile("RIDERTE2.RPT");
  EXPECT_TRUE(Within(Changed(first, second), 54, 68, title));
  EXPECT_EQ(second.substr(53, 15), "CANAL PATH     ");
  EXPECT_EQ(second.substr(76, 3), " 11");
  EXPECT_EQ(second.substr(title, 15), "Canal Path     ");
}

// With neither a "~" nor the previous name after ".Enddef" (a title edited by hand), only
// the two places of the criteria change.
TEST(RouteReport, WithoutATitleOnlyTheTwoPlacesChange) {
  testdir::TempDir dir;
  std::string rpt = Installed();
  const size_t title = rpt.find('~', 79);
  rpt.replace(title, 15, "a fixed title  ");
  WriteFile("RIDERTE2.RPT", rpt);
  ASSERT_EQ(PatchRouteReport("RIDERTE2.RPT", "Hill Loop", 2), RoutePatch::kPatched);
  const std::string first = ReadFile("RIDERTE2.RPT");
  ASSERT_EQ(PatchRouteReport("RIDERTE2.RPT", "Canal Path", 3), RoutePatch::kPatched);
  const std::string second = ReadFile("RIDERTE2.RPT");
  for (const std::string* s : {&first, &second}) {
    const std::vector<size_t> at = Changed(rpt, *s);
    ASSERT_FALSE(at.empty());
    for (size_t p : at) EXPECT_TRUE((p >= 54 && p <= 68) || (p >= 77 && p <= 79)) << p;
  }
}

// The name is written in capitals where the criteria read it: words such as "And", "Or"
// or "Choice" in a route's name cannot turn into criteria.
TEST(RouteReport, TheNameCannotBecomeCriteria) {
  testdir::TempDir dir;
  WriteFile("RIDERTE2.RPT", Installed());
  ASSERT_EQ(PatchRouteReport("RIDERTE2.RPT", "Up Or Choice 7", 4), RoutePatch::kPatched);
  const std::string after = ReadFile("RIDERTE2.RPT");
  const std::string line = after.substr(25, after.find("\r\n", 25) - 25);
  EXPECT_EQ(line, "Criteria: RROUTE = Route -- UP OR CHOICE 7  Choice   4");
  EXPECT_EQ(line.find(" Or "), std::string::npos);
  EXPECT_EQ(line.find("Choice"), line.rfind("Choice"));
  EXPECT_NE(after.find("Up Or Choice 7 "), std::string::npos);  // the title keeps its case
}

TEST(RouteReport, AFileOfAnotherLengthOrNoneIsLeftAlone) {
  testdir::TempDir dir;
  EXPECT_EQ(PatchRouteReport("RIDERTE2.RPT", "Hill Loop", 2), RoutePatch::kMissing);
  EXPECT_FALSE(std::filesystem::exists("RIDERTE2.RPT"));
  const std::string shorter = Installed().substr(0, 2203);
  const std::string longer = Installed() + "x";
  for (const std::string& bytes : {shorter, longer}) {
    WriteFile("RIDERTE2.RPT", bytes);
    EXPECT_EQ(PatchRouteReport("RIDERTE2.RPT", "Hill Loop", 2), RoutePatch::kWrongLength);
    EXPECT_EQ(ReadFile("RIDERTE2.RPT"), bytes);
  }
}

}  // namespace
}  // namespace mainlog
