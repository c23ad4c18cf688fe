// A report over a ride file that another program cuts short while the report reads it: the
// report is not put in place, and its file keeps what it held before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "records/record_file.h"
#include "report/output.h"
#include "report/run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(FinishOutput, AReportOverAFileCutShortLeavesThePreviousOutput) {
  const struct {
    const char* what;
    bool append, cut;
    const char* after;  // out.txt afterwards
  } cases[] = {
      {"replaced, whole", false, false, "this report\r\n"},
      {"replaced, cut short", false, true, "the previous report\r\n"},
      {"added to, whole", true, false, "the previous report\r\nthis report\r\n"},
      {"added to, cut short", true, true, "the previous report\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testdir::TempDir dir;
    testdir::WriteFile("out.txt", "the previous report\r\n");
    std::string rides;
    for (int r = 0; r < 2000; ++r) rides += std::string(99, 'r') + '\n';  // large enough to be mapped
    testdir::WriteFile("RIDE.DAT", rides);
    report::ReportRun run;
    auto data = records::ReadWholeFile("RIDE.DAT", 100);
    ASSERT_TRUE(data);
    run.data = *data;
    auto out = report::OpenOutput("out.txt", c.append, false);
    ASSERT_TRUE(out) << out.message();
    ASSERT_TRUE((*out)->Write("this report\r\n"));
    if (c.cut) {
      fs::resize_file("RIDE.DAT", 5000);
      EXPECT_EQ(run.data.Record(2000).Bytes()[0], 0);  // the report reads on past the cut
    }
    const auto finished = report::FinishOutput(run, **out);
    EXPECT_EQ(finished.ok(), !c.cut) << finished.message();
    if (c.cut) {
      EXPECT_NE(finished.message().find("the report is not complete"), std::string::npos) << finished.message();
    }
    EXPECT_EQ(testdir::ReadFile("out.txt"), c.after);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(".")) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2u) << "a temporary file was left";
  }
}

}  // namespace
