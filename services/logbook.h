#pragma once
// A logbook is a directory holding the suite's installed data beside the rider's records.
#include <string>
#include <string_view>

namespace services {

// Where the compiled installed data lives: $VLTR_SHARE, else <program folder>/../share/vltr.
std::string InstalledDataDir();

// What a program says when it is started outside a logbook.
std::string NotALogbook(std::string_view program);

// Whether the current directory is a logbook (it has the general screen library).
bool CurrentDirectoryIsLogbook();

}  // namespace services
