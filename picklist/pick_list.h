#pragma once
// The vertical pick list: a framed, scrolling list of items popped up below the cursor.
// The caller puts the cursor one row above the first item, at the frame's left column.
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/startup.h"

namespace picklist {

// Modes of VertMenu.
namespace vmode {
constexpr int kModal = 0;    // draw, keys until Enter or Esc, restore the screen
constexpr int kOpen = 1;     // draw, handle at most one waiting key, then mode 3
constexpr int kRedraw = 2;   // rewrite the item texts, then as 3
constexpr int kPoll = 3;     // handle at most one waiting key
constexpr int kChosen = 4;   // set after Enter or Esc in the polling modes; as 1 on entry
constexpr int kClose = 5;    // restore the screen under the list
}  // namespace vmode

// Fixed attributes of the list.
constexpr int kFrameAttr = 12;
constexpr int kItemAttr = 2;
constexpr int kBarAttr = 112;
constexpr int kShadowAttr = 8;

// What an open list remembers between polling calls.
struct VertMenuState {
  bool open = false;
  int count = 0;      // items
  int width = 0;
  int top = 0;        // first item row
  int left = 0;       // frame's left column
  int bottom = 0;     // last item row
  int right = 0;      // frame's right column
  int visible = 0;
  int offset = 0;     // items scrolled off the top
  bool scrolls = false;
  int barRow = 0;     // where the bar and thumb were drawn last (0: nowhere yet)
  int thumbRow = 0;
  int trackAttr = 0;  // the set's second colour with foreground and background swapped
  // The saved rectangle (clipped to the screen).
  int saveTop = 0, saveLeft = 0, saveBottom = 0, saveRight = 0;
  std::vector<console::CellWord> saved;
};

// The colour of the arrows and track: the set's second colour with foreground and
// background swapped.
int SwappedTrackColour(const console::ColourSet& colours);

// The number of items: the highest index (from 1) whose entry is not empty.
int ItemCount(const std::vector<std::string>& items);

// items[0] is unused. choice: in, the item to highlight first (0 or above the count: 1);
// out, the chosen or highlighted item. key: the key that ended the call (Enter "\r" or
// Esc "\x1b"), in the polling modes the key handled ("" when none was waiting; an extended
// key is "\0" and its scan code). mode: see vmode. A list without items returns at once
// with choice 0 and key Esc (mode 4 in the polling modes).
void VertMenu(const std::vector<std::string>& items, int& choice, int width, int lastRow,
              std::string& key, int& mode, const console::ColourSet& colours,
              VertMenuState& state);

}  // namespace picklist
