#include "ridestudy/thresholds.h"

#include <gtest/gtest.h>

#include "services/calendar.h"
#include "tests/support/temp_dir.h"

namespace ridestudy {
namespace {

int Day(const char* date) { return services::DateToSerial(date); }

TEST(Thresholds, EachValueHoldsFromItsDay) {
  const Thresholds t({240, 165}, {{Day("06-01-2026"), 0, 170}, {Day("03-01-2026"), 250, 0}});
  struct Case {
    const char* day;
    std::optional<int> power, hr;
  } cases[] = {
      {"01-01-2026", 240, 165},  // before any dated line: the Personal file's
      {"03-01-2026", 250, 165},
      {"05-31-2026", 250, 165},
      {"06-01-2026", 250, 170},  // the heart rate changes, the power holds
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.On(Day(c.day)).power, c.power) << c.day;
    EXPECT_EQ(t.On(Day(c.day)).heartRate, c.hr) << c.day;
  }
  EXPECT_FALSE(Thresholds().On(Day("01-01-2026")).power.has_value());
}

TEST(Thresholds, TheFileKeepsOneLineADayAndADamagedOneIsTold) {
  testdir::TempDir dir;
  ASSERT_TRUE(SetThresholdsFrom({Day("03-01-2026"), 250, 160}));
  ASSERT_TRUE(SetThresholdsFrom({Day("01-15-2026"), 230, 0}));
  ASSERT_TRUE(SetThresholdsFrom({Day("03-01-2026"), 255, 161}));
  EXPECT_EQ(testdir::ReadFile(kThresholdFile), "01-15-2026 230 0\r\n03-01-2026 255 161\r\n");
  auto loaded = LoadThresholds();
  ASSERT_TRUE(loaded) << loaded.message();
  EXPECT_EQ(loaded->On(Day("02-01-2026")).power, 230);
  EXPECT_EQ(loaded->On(Day("04-01-2026")).heartRate, 161);

  testdir::WriteFile(kThresholdFile, "01-15-2026 230 0\r\nsoon 250 160\r\n");
  auto damaged = LoadThresholds();
  ASSERT_FALSE(damaged);
  EXPECT_NE(damaged.message().find("THRESHLD.TXT is damaged: line 2"), std::string::npos);
  // Setting a value does not write over a file it cannot read.
  EXPECT_FALSE(SetThresholdsFrom({Day("05-01-2026"), 260, 0}));
  EXPECT_EQ(testdir::ReadFile(kThresholdFile), "01-15-2026 230 0\r\nsoon 250 160\r\n");
}

}  // namespace
}  // namespace ridestudy
