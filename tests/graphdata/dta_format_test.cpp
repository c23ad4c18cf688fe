// mkdata's .DTA format: the installed source compiles to sixteen records and dumps back to
// the same bytes; faults in a source name their line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tools/mkdata/common.h"
#include "tools/mkdata/formats.h"
#include "tests/support/files.h"

namespace {

std::string Source() {
  return testdir::ReadFile(std::string(VLTR_SOURCE_DIR) + "/data/graphs/VLGRPH.DTA.txt");
}

TEST(MkdataDta, TheInstalledSourceCompilesAndDumpsBack) {
  const std::vector<uint8_t> bytes = mkdata::CompileDta(Source());
  ASSERT_EQ(bytes.size(), 17u * 95);  // the sixteen graphs and Fitness and Fatigue
  EXPECT_EQ(std::string(bytes.begin() + 95, bytes.begin() + 104), "All Rides");
  EXPECT_EQ(mkdata::CompileDta(mkdata::DumpDta(bytes)), bytes);
  EXPECT_NE(mkdata::FormatForFile("vlgrph.dta"), nullptr);
}

// A missing key text is reported at the line of its own graph, 1, not where the next graph begins.
// With no graphs there is no line to name, so the line is 0.
TEST(MkdataDta, FaultsNameTheirLine) {
  struct Case {
    const char* what;
    const char* text;
    int line;
  } cases[] = {
      {"graphs out of order", "graph 1\nkey \"a\"\ngraph 3\nkey \"b\"\n", 3},
      {"a field too long", "graph 1\nkey \"a\"\ntitle \"123456789012345678901\"\n", 3},
      {"no key text", "graph 1\ntitle \"x\"\ngraph 2\nkey \"b\"\n", 1},
      {"a field before its graph", "key \"a\"\n", 1},
      {"an unknown line", "graph 1\nkey \"a\"\ncolour \"red\"\n", 3},
      {"no graphs at all", "# nothing\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      (void)mkdata::CompileDta(c.text);
      // Without this, a faulty source that compiled without an exception would pass the test
      // unnoticed.
      ADD_FAILURE() << "compiled";
    } catch (const mkdata::Error& e) {
      EXPECT_EQ(e.line, c.line) << e.what();
    }
  }
}

}  // namespace
