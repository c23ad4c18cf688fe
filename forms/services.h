#pragma once
// Thin adapters to the console services the engine uses: the calendar, today's date and
// the vertical pick list (choice lists are kept from entry 1 at index 0 here).
#include <string>
#include <string_view>
#include <vector>

#include "console/startup.h"

namespace forms::svc {

// DaySerial of a date text (01-01-1980 = 1), -32768 when it is not a date.
int DateToSerial(std::string_view text);
// MM-DD-YYYY of a DaySerial; ten "%" outside 01-01-1900 .. 11-17-2065.
std::string SerialToDate(int serial);
// Today as MM-DD-YYYY (VLTR_TODAY=MM-DD-YYYY fixes it).
std::string Today();

// The vertical pick list, modal: items from index 0 (entry 1), choice 1-based in and out.
// The cursor stands one row above the list's first row, at its left frame column.
// Returns the key that ended it: 13 (Enter) or 27 (Esc).
int PickFromList(const std::vector<std::string>& items, int& choice, int width, int lastRow,
                 const console::ColourSet& colours);

}  // namespace forms::svc
