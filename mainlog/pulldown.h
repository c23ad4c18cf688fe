#pragma once
// The menu bar with its drop-downs. Called in a loop the way the pick list is: kOpen opens,
// kPoll polls one key, kChosen comes back when a choice was made (Enter) or Esc was pressed,
// kClose closes.
#include <vector>

#include "console/keys.h"
#include "console/screen.h"
#include "console/startup.h"
#include "mainlog/menu_table.h"
#include "picklist/pick_list.h"

namespace mainlog {

// What the menu keeps between calls: the rows saved under it.
struct PullDownState {
  std::vector<console::CellWord> saved;  // rows 1 to 20
};

// Title start columns on row 1 (2, 5, 13, 29, 45, 55, 66 for the main menu).
std::array<int, kMenuColumns> TitleColumns(const MenuTable& table);

void PullDownMenu(const console::ColourSet& colours, picklist::ListMode& mode, console::KeyEvent& key, int& menu,
                  int& item, const MenuFlags& unavailable, const MenuTable& table,
                  PullDownState& state);

}  // namespace mainlog
