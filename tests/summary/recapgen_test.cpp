// recapgen run headless on the fixture logbook: the questions, the files it writes, the
// printout on printer 1, and the way back to vltrlog from every step.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/gearcalc/calc_run.h"
#include "tests/summary/logbook_fixture.h"

namespace {

namespace fs = std::filesystem;
using calctest::Logbook;

// The keys that reach the end of the questions for March 1991, standard summary.
const std::string kMarch = "\"3\" Enter \"91\" Enter ";

class Recapgen : public ::testing::Test {
 protected:
  void SetUp() override { summary_test::WriteFixtureLogbook(book_.Dir()); }
  std::string Row(int screen, int row) const {
    const auto screens = book_.Screens();
    if (screen < 0) screen += static_cast<int>(screens.size());
    if (screen < 0 || screen >= static_cast<int>(screens.size())) return "<no screen>";
    return Logbook::RowOf(screens[static_cast<size_t>(screen)], row);
  }
  Logbook book_{"recapgen", {}};
};

TEST_F(Recapgen, TheQuestionsEchoMonthAndYear) {
  ASSERT_EQ(book_.Run("\"14\" Enter Snap \"3\" Enter Snap \"91\" Enter Snap Esc"), 0);
  EXPECT_EQ(Row(0, 2).substr(19, 40), "VLTRLOG Monthly Summary Report Generator");
  // 14 is asked again: the answer is cleared and no month is echoed.
  EXPECT_EQ(Row(0, 3), std::string("Enter Month for summary (1-12, 13 for whole year):") +
                           std::string(30, ' '));
  EXPECT_EQ(Row(1, 3).substr(51, 1), "3");
  EXPECT_EQ(Row(1, 3).substr(58, 9), "    March");
  EXPECT_EQ(Row(2, 5).substr(0, 28), "Enter Year for summary: 1991");
  // The kinds in the pick list below.
  EXPECT_NE(Row(2, 7).find("Standard Summary"), std::string::npos);
  EXPECT_NE(Row(2, 12).find("Selected Day of Week"), std::string::npos);
  EXPECT_TRUE(book_.Returned());
}

TEST_F(Recapgen, EscEndsEveryStepAndReturnsToVltrlog) {
  struct Case {
    const char* step;
    std::string keys;
  } cases[] = {
      {"month", "Esc"},
      {"year", "\"3\" Enter Esc"},
      {"kind", kMarch + "Esc"},
      {"item", kMarch + "Down Enter Esc"},
      {"continue", kMarch + "Enter Esc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    fs::remove(book_.Dir() / "returned.txt");
    EXPECT_EQ(book_.Run(c.keys), 0);
    EXPECT_TRUE(book_.Returned());
    EXPECT_FALSE(book_.Has("03-1991.SUM"));
    EXPECT_FALSE(book_.Has("TEMP.SUM"));
  }
}

TEST_F(Recapgen, AYearOutsideTheCalendarIsAskedAgain) {
  ASSERT_EQ(book_.Run("\"3\" Enter \"1850\" Enter Snap \"91\" Enter Esc"), 0);
  EXPECT_EQ(Row(0, 25).substr(1, 42), "Years from 1900 to 2064 can be summarised.");
  EXPECT_EQ(Row(0, 5), "Enter Year for summary:" + std::string(57, ' '));
}

TEST_F(Recapgen, AVltrlogOvrInTheLogbookIsNeverRun) {
  calctest::WriteFile(book_.Dir() / "VLTRLOG.OVR", "#!/bin/sh\ntouch ovr-ran.txt\n");
  fs::permissions(book_.Dir() / "VLTRLOG.OVR", fs::perms::owner_all);
  ASSERT_EQ(book_.Run("Esc"), 0);
  EXPECT_TRUE(book_.Returned());
  EXPECT_FALSE(book_.Has("ovr-ran.txt"));
}

TEST_F(Recapgen, StandardSummaryWrittenThenEsc) {
  ASSERT_EQ(book_.Run(kMarch + "Enter Space Esc Snap Esc"), 0);
  EXPECT_EQ(Row(0, 2).substr(13, 48), "Compiling Monthly Summary Totals for March, 1991");
  EXPECT_EQ(Row(0, 21).substr(19, 44), "Monthly Summary Report compilation complete!");
  summary_test::ExpectSameLines(summary_test::SummaryLines((book_.Dir() / "03-1991.SUM").string()),
                                summary_test::FixtureLines("03-1991.SUM.txt"));
  EXPECT_FALSE(book_.Has("LPT1.PRN"));
  EXPECT_TRUE(book_.Returned());
}

// The summary is shown as soon as it is compiled, a screenful at a time with the pager's
// line on row 25 (the text scrolls up); any key pages on, after the last page too, and then
// comes the print question.
TEST_F(Recapgen, TheSummaryIsReadOnScreenPageByPage) {
  std::string keys = kMarch + "Enter Space";
  for (int page = 0; page < 8; ++page) keys += " Snap Space";
  ASSERT_EQ(book_.Run(keys + " Snap Esc"), 0);
  auto trimmed = [](std::string l) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    return l;
  };
  const std::vector<std::string> file =
      summary_test::SummaryLines((book_.Dir() / "03-1991.SUM").string());
  const auto screens = book_.Screens();
  std::vector<std::string> shown;  // every row of every page, in order
  size_t s = 0;
  for (; s < screens.size() && Row(static_cast<int>(s), 21).find("compilation complete!") == std::string::npos; ++s) {
    EXPECT_NE(Row(static_cast<int>(s), 25).find("Press any key to see more, [Esc] to stop."), std::string::npos);
    for (int row = 1; row <= 24; ++row) shown.push_back(trimmed(Row(static_cast<int>(s), row)));
  }
  ASSERT_LT(s, screens.size()) << "no print question after the pages";
  EXPECT_EQ(s, 5u);  // 111 lines: four screenfuls and the last 15 lines
  // The first page from the top, and every line of the file on a page in its order.
  for (size_t i = 0; i < 24; ++i) EXPECT_EQ(shown[i], trimmed(file[i])) << i;
  size_t at = 0;
  for (const std::string& line : file) {
    const std::string want = trimmed(line);
    while (at < shown.size() && shown[at] != want) ++at;
    ASSERT_LT(at, shown.size()) << "not shown: " << want;
    ++at;
  }
  EXPECT_EQ(trimmed(Row(static_cast<int>(s) - 1, 24)), "");  // the closing blank line
  EXPECT_TRUE(book_.Returned());
}

TEST_F(Recapgen, SelectedBikeByItsRecordNumber) {
  // The pick list holds Road and Commuter (record 1 is blank): Commuter is record 3.
  ASSERT_EQ(book_.Run(kMarch + "Down Enter Down Enter Space Esc Esc"), 0);
  summary_test::ExpectSameLines(summary_test::SummaryLines((book_.Dir() / "TEMP.SUM").string()),
                                summary_test::FixtureLines("TEMP.SUM.commuter.txt"));
  EXPECT_FALSE(book_.Has("03-1991.SUM"));
}

TEST_F(Recapgen, AnItemWithoutRidesEndsWithTheNoRecordsMessage) {
  // Selected Day of Week, Thursday: no ride of March 1991 was on one.
  ASSERT_EQ(book_.Run(kMarch + "Down Down Down Down Down Enter Down Down Down Down Enter Space Snap Space"), 0);
  EXPECT_EQ(Row(0, 20).substr(4, 69),
            "---------- No records found that match the specifications! ----------");
  EXPECT_FALSE(book_.Has("TEMP.SUM"));
  EXPECT_TRUE(book_.Returned());
}

TEST_F(Recapgen, AnEmptyListSaysWhichFile) {
  fs::remove(book_.Dir() / "BIKE.DAT");
  ASSERT_EQ(book_.Run(kMarch + "Down Enter Snap Space"), 0);
  EXPECT_EQ(Row(0, 25).substr(1, 40), "BIKE.DAT holds no names to choose from. ");
  EXPECT_TRUE(book_.Returned());
}

TEST_F(Recapgen, PrintsOnPrinterOneWithContinuedPages) {
  ASSERT_EQ(book_.Run("\"13\" Enter \"1991\" Enter Enter Space Esc Space Snap Space"), 0);
  // Said where it went.
  EXPECT_EQ(Row(0, 25).substr(1, 19), "Printed to LPT1.PRN");
  const std::vector<std::string> file =
      summary_test::SummaryLines((book_.Dir() / "13-1991.SUM").string());
  ASSERT_GT(file.size(), 58u + 48u);  // more than two pages
  const std::string printout = book_.File("LPT1.PRN");
  std::vector<std::string> pages;
  for (size_t at = 0;;) {
    const size_t ff = printout.find('\f', at);
    pages.push_back(printout.substr(at, ff == std::string::npos ? std::string::npos : ff - at));
    if (ff == std::string::npos) break;
    at = ff + 1;
  }
  auto lines = [](const std::string& page) {
    std::vector<std::string> out;
    for (size_t at = 0; at < page.size();) {
      const size_t end = page.find("\r\n", at);
      out.push_back(page.substr(at, end - at));
      at = end == std::string::npos ? page.size() : end + 2;
    }
    return out;
  };
  ASSERT_GE(pages.size(), 2u);
  const std::vector<std::string> first = lines(pages[0]), second = lines(pages[1]);
  EXPECT_EQ(first, std::vector<std::string>(file.begin(), file.begin() + 58));
  // The header again, "(continued)" after the title, and the count restarting at 10.
  ASSERT_GE(second.size(), 8u + 48u);
  EXPECT_EQ(second[3], file[3]);
  EXPECT_EQ(second[4], "                                            (continued)");
  EXPECT_EQ(std::vector<std::string>(second.begin() + 5, second.begin() + 8),
            std::vector<std::string>(file.begin() + 4, file.begin() + 7));
  EXPECT_EQ(std::vector<std::string>(second.begin() + 8, second.end()),
            std::vector<std::string>(file.begin() + 58, file.begin() + 58 + 48));
  EXPECT_TRUE(book_.Returned());
}

TEST_F(Recapgen, APrinterNotReadyAsksAgain) {
  fs::create_directory(book_.Dir() / "LPT1.PRN");  // cannot be opened for writing
  ASSERT_EQ(book_.Run(kMarch + "Enter Space Esc Space Snap Esc"), 0);
  EXPECT_EQ(Row(0, 25).substr(1, 23), "Printer 1 is not ready,");
  EXPECT_EQ(Row(0, 21).substr(19, 44), "Monthly Summary Report compilation complete!");
  EXPECT_TRUE(book_.Has("03-1991.SUM"));
  EXPECT_TRUE(book_.Returned());
}

}  // namespace

namespace {

// A disk that fills up while recapgen writes: a tmpfs of a few pages in a mount namespace
// of this test's own, holding a copy of the logbook and a filler that leaves two pages free
// (the summary takes three). Nothing when namespaces cannot be made here.
TEST(RecapgenFullDisk, SaysSoAndKeepsTheSummaryBefore) {
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no user and mount namespaces for a tiny disk";
  Logbook book{"recapgen", {}};
  summary_test::WriteFixtureLogbook(book.Dir());
  calctest::WriteFile(book.Dir() / "03-1991.SUM", "the summary before\r\n");
  calctest::WriteFile(book.Dir() / "keys.txt", kMarch + "Enter Space Snap Space");
  const std::string script =
      "set -e; mkdir disk; mount -t tmpfs -o size=4m tmpfs disk; "
      "for f in *; do case $f in disk|recapgen|vltrlog) ;; *) cp \"$f\" disk/ ;; esac; done; "
      "cd disk; dd if=/dev/zero of=filler bs=4k 2>/dev/null || true; truncate -s -8k filler; "
      "env -u VLTR_LPT1 VLTR_SOUND=off VLTR_SCREEN_DUMP=../dump.txt VLTR_KEYS=@../keys.txt "
      "../recapgen >/dev/null 2>&1 || true; "
      "cp 03-1991.SUM ../after.SUM; ls > ../listing.txt";
  const std::string cmd = "cd '" + book.Dir().string() + "' && unshare -rm sh -c '" + script + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const auto screens = book.Screens();
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(Logbook::RowOf(screens[0], 25).substr(1, 77),
            "03-1991.SUM cannot be written: No space left on device (the old file is kept)");
  EXPECT_EQ(book.File("after.SUM"), "the summary before\r\n");
  // No half-written temporary file beside it.
  EXPECT_EQ(book.File("listing.txt").find("03-1991.SUM."), std::string::npos) << book.File("listing.txt");
}

}  // namespace
