#pragma once
// recapgen: the questions (month, year, kind of summary and item), the compiling screen,
// the summary file and its printout on printer 1, and the way back to vltrlog.
#include "summary/compile.h"

namespace summary {

// Prints the summary lines on printer 1, 58 lines a page; each further page begins with the
// header lines and "(continued)". False when the printout failed.
bool PrintSummary(const CompiledSummary& compiled);

int Main(int argc, char** argv);

}  // namespace summary
