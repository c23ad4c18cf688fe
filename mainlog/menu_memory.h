#pragma once
// Where the menu stood when vltrlog handed over to another program of the suite: that
// program starts vltrlog again when it ends, and the menu opens where the rider left it.
// The place travels in the environment, as the screen picture and the keyboard queue do
// (console/handover.h): every program of the suite starts the next one in its own process,
// so the place reaches the vltrlog that comes back, and only that one; a vltrlog started
// from the shell opens on File.
#include "mainlog/menu_table.h"

namespace mainlog {

inline constexpr const char* kMenuPlaceVariable = "VLTR_MENU";

// Notes menu and item before another program takes over.
void RememberMenuPlace(int menu, int item);
// The hand-over did not happen: nothing is kept.
void ForgetMenuPlace();
// The place noted by the hand-over that started this vltrlog, when there is one that fits
// the table (otherwise menu and item stay as they are); the note is removed in any case.
void RecallMenuPlace(const MenuTable& table, int& menu, int& item);

}  // namespace mainlog
