#pragma once
// The printed gear inch graphs: the table as the screen shows it, the bars in chainring and
// cog order, and the bars in descending order with the wasted and bad gears marked.
#include <string>
#include <string_view>
#include <vector>

#include "gearcalc/gears.h"

namespace gearcalc {

// "Road-Bike-52/42-Gear Inch Graph" from the three title fields.
std::string GraphTitle(const GearSet& set);
// The same title ending in "Table".
std::string TableTitle(const GearSet& set);

// The three pages as code page 437 bytes: every line ended by CR LF, every page by a line
// holding a form feed. Shows the gear inch table first, since page 1 is read from the screen.
// Without IBM graphics no byte above 127 is written.
std::string GearPrintout(const GearSet& set, const GearTables& tables, bool ibmGraphics);

// Splits the printout back into its lines (without their CR LF).
std::vector<std::string> PrintoutLines(std::string_view bytes);

// Writes the printout to a text file created empty, line by line: a line whose write is
// abandoned at the error trap is skipped and the rest goes on. False when anything failed.
bool WritePrintoutToFile(std::string_view fileName, std::string_view bytes);

// Printer 1 through the printer layer (VLTR_LPT1, default LPT1.PRN): the lines as one
// printout. A fault goes to the error trap; false when anything failed.
bool WritePrintoutToPrinter1(std::string_view bytes);

}  // namespace gearcalc
