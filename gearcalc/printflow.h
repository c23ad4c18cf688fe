#pragma once
// F9 of the gear calculator: the destination and character set questions in the table's text
// area, then the three pages to printer 1 or to a text file.
#include "gearcalc/gears.h"

namespace gearcalc {

// Asks "Printer or File?" (and the file name) and "IBM Graphics?", writes the pages and shows
// the gear inch table again. Esc, an empty file name or a printer that is not ready abort with
// the error tone. True when the pages were written. Nothing happens while a count is zero.
bool PrintGearGraphs(const GearSet& set, const GearTables& tables);

// The longest file name typed at row 21 column 19: up to column 41, so that typing never
// reaches the table area.
constexpr int kFileNameColumn = 19;
constexpr int kFileNameLength = layout::kAreaLeft - kFileNameColumn - 1;

}  // namespace gearcalc
