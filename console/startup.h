#pragma once
// The start-up every text-mode program performs: frame strings, display code and colours.
#include <array>
#include <string>
#include <string_view>

namespace console {

// Adapter codes; on a terminal only colour (7) or monochrome (6) are reported.
constexpr int kDisplayVgaMono = 6;
constexpr int kDisplayVgaColour = 7;

// ColourSet: the display code, then eight attribute slots (index 1-8).
using ColourSet = std::array<int, 9>;
namespace slot {
constexpr int kMenuBar = 1, kDropFrame = 2, kItem = 3, kItemUnavailable = 4, kSelected = 5,
              kSelectedUnavailable = 6, kSlot7 = 7, kSlot8 = 8;
}

struct StartupState {
  std::array<std::string, 5> messageBox;  // a 52-column double-line box
  std::string screenFrame;                // three 80-column rows of a double frame
  std::string lineSet;                    // single-line corners, lines, tees, cross
  std::string asciiLineSet;               // the same for printers without line characters
  std::string escKey;
  int displayCode = kDisplayVgaColour;
  ColourSet colours{};
  bool cgaDisplay = false;
  bool monochromeOption = false;  // "/B" was given
};

// The adapter code of the terminal in use: colour unless it has no colours or NO_COLOR is set.
int DetectDisplay();

// The colour set for a display code; "/B" (upper case only) in the tail forces monochrome.
ColourSet MakeColourSet(int displayCode, std::string_view commandTail, bool* cgaDisplay);
bool TailHasMonochromeOption(std::string_view commandTail);

// All start-up steps; sets the cursor shape and returns the program's start-up state.
StartupState RunStartup(std::string_view commandTail);

// The command tail from argv (arguments after the program name joined by blanks).
std::string CommandTail(int argc, char** argv, int first = 1);

}  // namespace console
