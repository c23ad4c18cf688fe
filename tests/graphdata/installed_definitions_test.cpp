// The installed VLGRPH.DTA against what the rest of the suite needs of it: period kinds, and
// key texts that begin lines of the summaries recapgen writes for the sample logbook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphdata/definition.h"
#include "graphdata/graphs.h"
#include "graphdata/summary_file.h"
#include "services/files.h"
#include "summary/compile.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace graphdata;

TEST(InstalledDefinitions, KeyTextsFindTheSummaryLinesOfEveryGraph) {
  testdir::TempDir dir;
  const std::string init = "env VLTR_TODAY=12-20-2026 '" + std::string(VLTR_BIN_DIR) +
                           "/vltrlog' --init --sample . >/dev/null";
  ASSERT_EQ(std::system(init.c_str()), 0);
  ASSERT_TRUE(summary::WriteStandardSummary(summary::kAnnual, 2026).ok());
  auto lines = services::ReadTextLines("13-2026.SUM");
  ASSERT_TRUE(lines.ok()) << lines.message();

  for (int graph = 1; graph <= kGraphCount; ++graph) {
    SCOPED_TRACE("graph " + std::to_string(graph));
    auto d = ReadDefinition(graph);
    ASSERT_TRUE(d.ok()) << d.message();
    EXPECT_LE(d->titlePrefix.size(), 20u);
    EXPECT_FALSE(d->categoryCaption.empty());
    const GraphInfo info = GraphOf(graph);
    const PeriodKind kind = PeriodKindOf(*d);
    const PeriodKind wanted = info.source == Source::kGoals || info.source == Source::kLoads ? PeriodKind::kYear
                              : info.source == Source::kRides ? PeriodKind::kRoute
                                                              : PeriodKind::kMonths;
    EXPECT_EQ(kind, wanted);
    if (info.source != Source::kSummaries) continue;
    const auto matches = MatchSummaryLines(*lines, d->keyText, kMiles, info.goalLine);
    EXPECT_FALSE(matches.empty()) << d->keyText;
    if (info.goalLine) {
      EXPECT_EQ(matches.size(), 1u);
      EXPECT_GT(matches[0].goal, 0);  // the sample has goals for the year
    }
  }
  EXPECT_FALSE(ReadDefinition(kGraphCount + 1).ok());
}

}  // namespace
