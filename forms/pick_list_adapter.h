#pragma once
// The engine's adapter to the pick list (choice lists are kept from entry 1 at index 0
// here).
#include <string>
#include <string_view>
#include <vector>

#include "console/startup.h"

namespace forms::pick_list_adapter {

// The vertical pick list, modal: items from index 0 (entry 1), choice 1-based in and out.
// The cursor stands one row above the list's first row, at its left frame column.
// Returns the key that ended it: 13 (Enter) or 27 (Esc).
int PickFromList(const std::vector<std::string>& items, int& choice, int width, int lastRow,
                 const console::ColourSet& colours);

}  // namespace forms::pick_list_adapter
