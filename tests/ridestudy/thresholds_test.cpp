#include "ridestudy/thresholds.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "records/installed.h"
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

// The Personal file's record 1 with these thresholds.
void WritePersonal(int power, int heartRate) {
  std::string bytes(records::personal::kLength, ' ');
  const records::MutableRecord r(std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  r.SetInt(records::personal::kFtp, power);
  r.SetInt(records::personal::kSthreshr, heartRate);
  testdir::WriteFile("SYSTEM.DAT", bytes);
}

TEST(Thresholds, AChangeInThePersonalFileKeepsTheDayItHoldsFrom) {
  testdir::TempDir dir;
  WritePersonal(240, 165);
  const Threshold before = LoadThresholds()->On(Day("03-01-2026"));
  EXPECT_EQ(before.power, 240);
  // Stored unchanged: nothing is kept.
  ASSERT_TRUE(KeepThresholdsChange(Day("03-01-2026"), before));
  EXPECT_FALSE(std::filesystem::exists(kThresholdFile));

  WritePersonal(250, 165);
  ASSERT_TRUE(KeepThresholdsChange(Day("03-01-2026"), before));
  WritePersonal(260, 170);
  ASSERT_TRUE(KeepThresholdsChange(Day("06-01-2026"), LoadThresholds()->On(Day("06-01-2026"))));
  const Thresholds t = *LoadThresholds();
  struct Case {
    const char* day;
    int power, hr;
  } cases[] = {{"01-01-2020", 240, 165}, {"03-01-2026", 250, 165}, {"06-01-2026", 260, 170}};
  for (const Case& c : cases) {
    EXPECT_EQ(t.On(Day(c.day)).power, c.power) << c.day;
    EXPECT_EQ(t.On(Day(c.day)).heartRate, c.hr) << c.day;
  }
}

}  // namespace
}  // namespace ridestudy
