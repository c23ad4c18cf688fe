#pragma once
// A logbook is a directory holding the suite's installed data beside the rider's records.
#include <string>

namespace mainlog {

// Where the compiled installed data lives: $VLTR_SHARE, else <program folder>/../share/vltr.
std::string InstalledDataDir();

// Copies the installed data into dir (created when missing), never overwriting a file.
// Prints what it did; returns a process exit status.
int InitLogbook(const std::string& dir, bool sample);

// Whether the current directory is a logbook (it has the general screen library).
bool CurrentDirectoryIsLogbook();

}  // namespace mainlog
