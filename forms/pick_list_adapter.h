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

// What row 25 says when a choice field's list has no entries: where its entries are
// kept (the look-up file's base name, as the form names it).
std::string EmptyListMessage(std::string_view lookupFile);

}  // namespace forms::pick_list_adapter
