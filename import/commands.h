#pragma once
// vltrlog's command-line import and export, run in the logbook (the current directory).
#include <string>
#include <vector>

namespace rideimport {

// What --import and --export say when started outside a logbook.
inline constexpr const char* kNotALogbook =
    "vltrlog: this directory is not a logbook (it has no VLTRLIB.VLL).\n"
    "Make one with:  vltrlog --init DIR, then run this in DIR.\n";

// vltrlog --import [--all-sports] [--quiet] PATH...: one ride per activity of each
// recording met in the paths (files, folders, .gz files, archives) appended to RIDE.DAT, a
// line per ride on standard output, a status line on a terminal, a closing table. Returns
// the exit status: 0 when every ride found was imported or already logged, 1 when a file
// failed, 2 for a usage error.
int RunImport(const std::vector<std::string>& args);

// vltrlog --export NAME [--output FILE]: NAME.DAT as CSV on standard output or into FILE
// (written whole or not at all). Returns the exit status.
int RunExport(const std::string& name, const std::string& outputFile);

}  // namespace rideimport
