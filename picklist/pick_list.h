#pragma once
// The vertical pick list: a framed, scrolling list of items popped up below the cursor.
// The caller puts the cursor one row above the first item, at the frame's left column.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "console/startup.h"

namespace picklist {

// How a call of VertMenu (and of the menu bar, which is called the same way) goes.
enum class ListMode {
  kModal,   // draw, keys until Enter or Esc, restore the screen
  kOpen,    // draw, handle at most one waiting key, then kPoll
  kRedraw,  // rewrite the item texts, then as kPoll
  kPoll,    // handle at most one waiting key
  kChosen,  // set after Enter or Esc in the polling modes; as kOpen on entry
  kClose,   // restore the screen under the list
};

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

// Whether an item is the one a typed key (a character code, either case) goes to: its first
// character, or for a letter or digit its first letter or digit (so that "H" reaches
// "!Hill repeat").
bool ItemStartsWith(std::string_view item, int key);

// items[0] is unused. choice: in, the item to highlight first (0 or above the count: 1);
// out, the chosen or highlighted item. key: the key that ended the call (Enter "\r" or
// Esc "\x1b"), in the polling modes the key handled ("" when none was waiting; an extended
// key is "\0" and its scan code). mode: see ListMode. A list without items returns at once
// with choice 0 and key Esc (kChosen in the polling modes).
void VertMenu(const std::vector<std::string>& items, int& choice, int width, int lastRow,
              std::string& key, ListMode& mode, const console::ColourSet& colours,
              VertMenuState& state);

// The list shown modally from item 1: the item chosen with Enter, or nothing after Esc or
// for a list without items.
std::optional<int> PickModal(const std::vector<std::string>& items, int width, int lastRow,
                             const console::ColourSet& colours);

}  // namespace picklist
