#pragma once
// vltrlog --export: a record file of the logbook (the current directory) as CSV.
#include <string>

namespace csvexport {

// vltrlog --export NAME [--output FILE]: NAME.DAT as CSV on standard output or into FILE,
// which is written whole or not at all and never onto a file of a logbook. What the export
// leaves out is said on stderr. Returns the exit status: 0 when every record was exported,
// 1 when it failed or records past the 32,767 a file can number were left out.
int RunExport(const std::string& name, const std::string& outputFile);

}  // namespace csvexport
