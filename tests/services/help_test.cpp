#include "services/help.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/screen.h"
#include "tests/support/headless_console.h"
#include "tests/services/fixtures.h"

namespace services {
using namespace console;
namespace {

using testlib::Cells;

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen() = ScreenBuffer{};
    // A picture with a different colour on every row and the cursor somewhere.
    for (int r = 1; r <= kRows; ++r) {
      PaintBox(r, 1, r, kCols, r * 5);
      Locate(r, r);
      PrintColored("row " + std::to_string(r), kKeepColour);
    }
    Locate(12, 34);
    ShowCursor(true);
    before_ = Screen().cells;
    general_ = LibraryFromBlock(testlib::Library({{"HELP-APP", 0, Cells(2000, 'G', 0x1F)}}));
    form_ = LibraryFromBlock(testlib::Library({{"!IDE", 0, Cells(2000, 'R', 0x2E)}}));
  }
  void TearDown() override { StopConsole(); }

  // Runs help on a key script that ends without Esc; the picture left is the one shown.
  char PictureAfter(const char* keys, const char* formName) {
    StartHeadlessConsole(keys);
    EXPECT_THROW(ShowHelp(formName, general_, form_), ScriptExhausted);
    EXPECT_FALSE(Screen().cursorVisible);
    return static_cast<char>(CellChar(CellAt(10, 10)));
  }

  std::array<CellWord, kCells> before_;
  ScreenLibrary general_, form_;
};

TEST_F(HelpTest, EscRestoresEveryRowWithItsColours) {
  StartHeadlessConsole("F3 Enter Esc");
  ShowHelp("Ride", general_, form_);
  EXPECT_EQ(Screen().cells, before_);
  EXPECT_TRUE(Screen().cursorVisible);
}

struct AlternationCase {
  const char* keys;
  const char* form;
  char shown;
};

TEST_F(HelpTest, KeysAlternateBetweenFormHelpAndGeneralHelp) {
  const AlternationCase cases[] = {
      {"", "Ride", 'R'},          // "!" + "ide", upper-cased: the form's own help
      {"\"x\"", "Ride", 'G'},         // the first other key: the general help
      {"\"x\" F1", "Ride", 'R'},
      {"\"x\" F1 Enter", "Ride", 'G'},
      {"", "ride", 'R'},          // case of the name does not matter
      {"", "Bike", 'G'},          // no "!IKE": the general help
      {"\"x\"", "Bike", 'G'},         // and the missing form help leaves the picture as it is
      {"", "", 'G'},              // before any session the name is "!"
  };
  for (const AlternationCase& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " / " + c.form);
    Screen().cells = before_;
    EXPECT_EQ(PictureAfter(c.keys, c.form), c.shown);
  }
}

TEST_F(HelpTest, WithoutAnyHelpScreenThePictureStays) {
  ScreenLibrary none;
  StartHeadlessConsole("\"x\" Esc");
  ShowHelp("Ride", none, none);
  EXPECT_EQ(Screen().cells, before_);
}

}  // namespace
}  // namespace services
