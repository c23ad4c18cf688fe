#pragma once
// The file chooser: a pattern edited in a framed line, the matching files offered in the
// pick list, "No Files Found" while nothing matches.
#include <string>
#include <string_view>

#include "console/startup.h"

namespace report {

// The chosen file (the pattern's directory part kept), or empty when the user emptied the
// pattern.
std::string ChooseFile(std::string pattern, std::string_view title, const console::ColourSet& colours);

// Edits a line of the screen from (row, col), width characters, starting with text. The
// text when Enter ended it; esc is set when Esc did.
std::string EditText(int row, int col, int width, std::string_view text, int attr, bool* esc);

}  // namespace report
