#pragma once
// The key line (row 25: "F1-Help  F2-Save ... Esc-Quit") as the mouse reads it: a click on
// a label acts as the key the label names.
#include <string_view>

#include "console/keys.h"

namespace console {

// The key named by the label under column col (1-based) of the row's text: the word there
// (the characters between blanks, brackets left off) up to its "-" or "=", when that is a
// key's name (F1-F10, Esc, Enter, Tab, PgUp, PgDn, Home, End, Ins, Del). None otherwise.
KeyEvent KeyOfLabelAt(std::string_view row, int col);

}  // namespace console
