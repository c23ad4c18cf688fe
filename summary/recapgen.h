#pragma once
// recapgen: the questions (month, year, kind of summary and item), the compiling screen,
// the summary file and its printout on printer 1, and the way back to vltrlog.
#include <string>
#include <vector>

#include "summary/compile.h"

namespace summary {

// The printout of a summary: 58 lines a page; each further page begins with a form feed and
// the header lines with "(continued)" after the title, and holds 48 lines more.
std::vector<std::string> PrintoutLines(const CompiledSummary& compiled);

int Main(int argc, char** argv);

}  // namespace summary
