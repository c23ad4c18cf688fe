#pragma once
// A listing (the ride list, the pager, a pick list) may use every row of a terminal taller
// than 25. While a TallScreen lives the screen has the terminal's rows and is drawn from the
// terminal's first row; forms and menus stay the 80 x 25 picture, which comes back exactly
// when the listing leaves.
#include <array>
#include <vector>

#include "console/screen.h"

namespace console {

class TallScreen {
 public:
  // What the 80 x 25 picture is when the listing leaves: what it was before (a form or a
  // menu under a list), or the last 25 rows down to the cursor (text paged on, whose end
  // stays in sight under the question that follows it).
  enum class Leave { kRestore, kKeepEnd };

  explicit TallScreen(Leave leave = Leave::kRestore);
  ~TallScreen();
  TallScreen(const TallScreen&) = delete;
  TallScreen& operator=(const TallScreen&) = delete;

  // The screen's rows now: the terminal's, at least 25.
  int Rows() const { return ScreenRows(); }
  // Follows the terminal's height after a size change (scan::kResize): the screen grows
  // (new rows blank) or shrinks to it, rows above the cursor going first so that it stays
  // on the screen. True when its height changed.
  bool Fit();

 private:
  Leave leave_;
  std::array<CellWord, kCells> picture_;
  std::vector<CellWord> below_;
};

// Whether a listing is shown tall now: the terminal then tells a size change as a key.
bool TallScreenShown();

}  // namespace console
