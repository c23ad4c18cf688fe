#pragma once
// A logbook is a directory holding the suite's installed data beside the rider's records.
#include <string>

namespace services {

// Where the compiled installed data lives: $VLTR_SHARE, else <program folder>/../share/vltr.
std::string InstalledDataDir();

// What a command-line path says when it is run outside a logbook.
inline constexpr const char* kNotALogbook =
    "this directory is not a logbook (it has no VLTRLIB.VLL).\n"
    "Make one with:  vltrlog --init DIR, then run this in DIR.\n";

// Whether the current directory is a logbook (it has the general screen library).
bool CurrentDirectoryIsLogbook();

}  // namespace services
