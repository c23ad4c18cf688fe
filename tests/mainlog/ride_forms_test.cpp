// The Ride Forms choice at the menu: its list of printer kinds has a caption.
#include "mainlog/ride_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "console/startup.h"
#include "tests/support/headless_console.h"

namespace mainlog {
namespace {

TEST(RideForms, TheListOfPrinterKindsHasACaptionThatGoesWithIt) {
  console::StartHeadlessConsole("");
  console::Screen() = console::ScreenBuffer{};
  console::Locate(4, 1);
  console::PrintColored(std::string(80, '.'), 7);
  const console::ColourSet colours = console::RunStartup("").colours;
  console::StartHeadlessConsole("Down");
  EXPECT_THROW(PrintRideForms(colours), console::ScriptExhausted);
  EXPECT_NE(console::RowText(4).find("Ride forms: printer with IBM line characters, or plain?"),
            std::string::npos);
  console::Locate(4, 1);
  console::PrintColored(std::string(80, '.'), 7);
  console::StartHeadlessConsole("Esc");
  PrintRideForms(colours);
  EXPECT_EQ(console::RowText(4), std::string(80, '.'));
}

}  // namespace
}  // namespace mainlog
