#pragma once
// The screen pager: text shown as it comes, a screenful at a time. Before a piece of text
// that would take the screen past 24 lines, row 25 says that any key goes on and Esc stops,
// and one key is awaited. On a taller terminal the pages take all its rows, the prompt its
// last one; once the pager is stopped, ended or gone, the end of the text stays on the
// 80 x 25 screen. Used
// for reports to "Scrn:" and for a summary read on screen.
#include <optional>
#include <string_view>

#include "console/tall_screen.h"

namespace services {

// The row-25 line shown while the pager waits.
inline constexpr std::string_view kPagerPrompt =
    "           Press any key to see more, [Esc] to stop.";

// The screen lines a text takes: each carriage return ends a line (a line feed after it is
// skipped, a line feed alone and a form feed move nothing) and every 80 characters make a
// further line.
int ScreenLines(std::string_view text);

class ScreenPager {
 public:
  // Shows the text from the cursor on (waiting first when the screen is full); false once
  // Esc has stopped the pager, and nothing more is shown after that.
  bool Write(std::string_view text);
  bool Stopped() const { return stopped_; }
  // After the last piece: waits on the screen shown as on a full one, so its last page can
  // be read (not when stopped or when nothing was shown); false for Esc.
  bool End();

 private:
  // Waits on the full screen with the prompt on its last row; false for Esc.
  bool WaitForKey();
  std::optional<console::TallScreen> tall_;  // from the first text shown
  int shown_ = 0;
  bool stopped_ = false;
};

}  // namespace services
