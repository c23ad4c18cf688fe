// Every chart kind in every graphics mode against its reviewed picture (pixels compared,
// not PNG bytes). VLTR_UPDATE_GOLDEN=1 rewrites the pictures after a deliberate change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "charts/graphics/image.h"
#include "charts/vlgrph.h"
#include "tests/charts/support.h"

namespace {

namespace fs = std::filesystem;
using testdir::TempDir;

struct Mode {
  int code;
  const char* name;
};
constexpr Mode kModes[] = {{8, "vga"}, {7, "vga-mono"}, {5, "ega"}, {1, "ega-mono"},
                           {4, "cga"}, {2, "herc"}};
constexpr const char* kKinds[] = {"bar1", "bar2", "pie", "line"};

class Golden : public ::testing::TestWithParam<std::tuple<const char*, Mode>> {};

TEST_P(Golden, MatchesReviewedPicture) {
  auto [kind, mode] = GetParam();
  const fs::path source = fs::path(VLTR_SOURCE_DIR) / "tests/charts";
  const std::string name = std::string(kind) + "_" + mode.name + ".png";
  TempDir dir;
  chartstest::WriteFonts(dir.path());
  fs::copy_file(source / "fixtures" / (std::string(kind) + ".dat"), dir.path() / "VLGRPH.DAT");
  charts::ChartScreen cs;
  auto prepared = charts::PrepareChart(cs, mode.code);
  ASSERT_TRUE(prepared) << prepared.message();
  ASSERT_TRUE(charts::WritePng(cs.fb, (dir.path() / "drawn.png").string()));
  const fs::path golden = source / "golden" / name;
  if (std::getenv("VLTR_UPDATE_GOLDEN")) fs::copy_file(dir.path() / "drawn.png", golden,
                                                       fs::copy_options::overwrite_existing);
  int w1, h1, w2, h2;
  std::vector<uint8_t> drawn, expected;
  ASSERT_TRUE(charts::ReadPngRgb((dir.path() / "drawn.png").string(), w1, h1, drawn));
  ASSERT_TRUE(charts::ReadPngRgb(golden.string(), w2, h2, expected)) << "missing " << golden;
  ASSERT_EQ(w1, w2);
  ASSERT_EQ(h1, h2);
  size_t differing = 0, first = drawn.size();
  for (size_t i = 0; i < drawn.size(); i += 3)
    if (drawn[i] != expected[i] || drawn[i + 1] != expected[i + 1] || drawn[i + 2] != expected[i + 2]) {
      if (!differing) first = i / 3;
      ++differing;
    }
  EXPECT_EQ(differing, 0u) << name << ": first difference at x " << first % w1 << " y "
                           << first / w1;
}

INSTANTIATE_TEST_SUITE_P(AllModes, Golden,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kModes)),
                         [](const auto& info) {
                           std::string n = std::string(std::get<0>(info.param)) + "_" +
                                           std::get<1>(info.param).name;
                           for (auto& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
