// The tire pressure calculator as a program: picking a size, the pressure, saving on the
// way out, the full record file, help, and the return to the main log.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "records/record_file.h"
#include "tests/gearcalc/calc_run.h"

namespace {

using calctest::Logbook;

const std::vector<std::string> kData = {"VLTRTP.FRM", "VLTRTP.VLL", "~VLTRTP.FRM", "~VLTRTP.DAT",
                                        "VLTRLIB.VLL"};
constexpr int kRecordLength = 11;

// "700 x 23c" is the fourth size of the list; the weights go into fields 2 and 3.
constexpr const char* kFill = "Enter Down Down Down Enter \"160\" Enter \"22\" Enter ";

float SingleAt(const std::string& bytes, size_t at) {
  float v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

TEST(Vltrtp, PickedSizeAndWeightsGiveThePressureAndYesAppendsTheForm) {
  Logbook book("vltrtp", kData);
  EXPECT_EQ(book.Run(std::string(kFill) + "Snap Esc Snap Enter Snap Down Snap Esc \"x\""), 0);
  const auto screens = book.Screens();
  ASSERT_GE(screens.size(), 4u);
  EXPECT_NE(Logbook::RowOf(screens[0], 7).find("700 x 23c"), std::string::npos);
  EXPECT_NE(Logbook::RowOf(screens[0], 13).find("  94 PSI"), std::string::npos);
  EXPECT_NE(Logbook::RowOf(screens[0], 3).find("The ideal tire pressure has been"),
            std::string::npos);
  EXPECT_NE(Logbook::RowOf(screens[1], 25).find("This form has changed!  Do you want to save it "
                                                "now?   ( Yes   No )"),
            std::string::npos);
  // Saved: a fresh blank form, and the word that it was saved until the next move gives
  // the key line back.
  EXPECT_NE(Logbook::RowOf(screens[2], 13).find("??? PSI"), std::string::npos);
  EXPECT_EQ(Logbook::RowOf(screens[2], 7).find("700"), std::string::npos);
  EXPECT_NE(Logbook::RowOf(screens[2], 25).find("Saved."), std::string::npos);
  EXPECT_NE(Logbook::RowOf(screens[3], 25).find("F1-Help"), std::string::npos);
  const std::string dat = book.File("vltrtp.DAT");
  ASSERT_EQ(dat.size(), static_cast<size_t>(kRecordLength));
  EXPECT_EQ(dat[0], ' ');
  EXPECT_EQ(static_cast<uint8_t>(dat[1]) | static_cast<uint8_t>(dat[2]) << 8, 4);  // its record
  EXPECT_EQ(SingleAt(dat, 3), 160.0f);
  EXPECT_EQ(SingleAt(dat, 7), 22.0f);
  // The blank form was left unchanged, so Esc left at once and handed on the rest.
  EXPECT_TRUE(book.Returned());
  EXPECT_EQ(book.File("returned.txt"), "started \"x\"");
}

// A gravel size from the end of the list, with the front and rear pressures beside the one.
TEST(Vltrtp, AWiderSizeFromTheListGivesItsPressures) {
  Logbook book("vltrtp", kData);
  std::string keys = "Enter";
  for (int k = 1; k < 15; ++k) keys += " Down";  // "700 x 40c" is the fifteenth size
  book.Run(keys + " Enter \"160\" Enter \"22\" Enter Snap");
  const auto screens = book.Screens();
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(Logbook::RowOf(screens[0], 7).find("700 x 40c"), std::string::npos);
  EXPECT_NE(Logbook::RowOf(screens[0], 13).find("  43 PSI"), std::string::npos);
  EXPECT_NE(Logbook::RowOf(screens[0], 14).find("Front wheel, 45 %        39 PSI"), std::string::npos);
  EXPECT_NE(Logbook::RowOf(screens[0], 15).find("Rear wheel, 55 %         47 PSI"), std::string::npos);
  EXPECT_NE(Logbook::RowOf(screens[0], 20).find("15% tire drop"), std::string::npos);
}

TEST(Vltrtp, TheSaveQuestionsOtherAnswers) {
  struct Case {
    const char* what;
    const char* answer;
    bool left;
  } cases[] = {
      {"No leaves without saving", "\"n\"", true},
      {"Esc stays in the form", "Esc Snap", false},
      {"No chosen with the arrow keys", "Right Enter", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Logbook book("vltrtp", kData);
    book.Run(std::string(kFill) + "Esc " + c.answer);
    EXPECT_EQ(book.Returned(), c.left);
    EXPECT_EQ(book.File("vltrtp.DAT").size(), 0u);
    if (!c.left) {
      const auto screens = book.Screens();
      ASSERT_FALSE(screens.empty());
      EXPECT_NE(Logbook::RowOf(screens[0], 13).find("  94 PSI"), std::string::npos);
    }
  }
}

TEST(Vltrtp, AnUnchangedFormLeavesAtOnce) {
  Logbook book("vltrtp", kData);
  EXPECT_EQ(book.Run("Esc"), 0);
  EXPECT_TRUE(book.Returned());
  EXPECT_EQ(book.File("vltrtp.DAT").size(), 0u);
}

TEST(Vltrtp, AFullRecordFileShowsTheNoticeAndLeavesWithoutWriting) {
  Logbook book("vltrtp", kData);
  const std::string full(static_cast<size_t>(32765) * kRecordLength, ' ');
  calctest::WriteFile(book.Dir() / "vltrtp.DAT", full);
  book.Run(std::string(kFill) + "Esc Enter Snap \"k\"");
  const auto screens = book.Screens();
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(screens[0].find("THIS FILE IS FULL"), std::string::npos);
  EXPECT_TRUE(book.Returned());
  EXPECT_EQ(book.File("vltrtp.DAT").size(), full.size());
}

TEST(Vltrtp, HelpShowsTheCalculatorsPageAndEscReturnsToTheForm) {
  Logbook book("vltrtp", kData);
  book.Run("F1 Snap Space Snap Esc Snap");
  const auto screens = book.Screens();
  ASSERT_GE(screens.size(), 3u);
  EXPECT_NE(screens[0].find("TIRE PRESSURE: the ideal pressure"), std::string::npos);
  // The second page: the calculator's own keys, not the forms'.
  EXPECT_NE(screens[1].find("Tire pressure: the keys"), std::string::npos);
  EXPECT_EQ(screens[1].find("VLTRLOG  Help"), std::string::npos);
  EXPECT_NE(Logbook::RowOf(screens[2], 7).find("Type of Tire"), std::string::npos);
  EXPECT_EQ(screens[2].find("TIRE PRESSURE:"), std::string::npos);
}

TEST(Vltrtp, AMissingFormIsToldAndTheMainLogComesBack) {
  Logbook book("vltrtp", {"VLTRTP.VLL", "VLTRLIB.VLL"});
  book.Run("Snap \"k\"");
  const auto screens = book.Screens();
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(Logbook::RowOf(screens[0], 25).find("vltrtp.FRM is missing"), std::string::npos);
  EXPECT_TRUE(book.Returned());
  EXPECT_FALSE(book.Has("vltrtp.DAT"));
}

}  // namespace
