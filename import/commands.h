#pragma once
// vltrlog's command-line import, run in the logbook (the current directory).
#include <string>
#include <vector>

namespace rideimport {

// vltrlog --import FILE...: one ride per activity of each file appended to RIDE.DAT, a
// line per ride on standard output, a progress bar on a terminal for many files. Returns
// the exit status: 0 when every file was imported or already logged, 1 otherwise.
int RunImport(const std::vector<std::string>& files);

}  // namespace rideimport
