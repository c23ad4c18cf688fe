#pragma once
// Making a logbook: the installed data (services/logbook.h) copied into a directory, and
// the sample records when asked for.
#include <string>

namespace mainlog {

// Copies the installed data into dir (created when missing), never overwriting a file.
// Prints what it did; returns a process exit status.
int InitLogbook(const std::string& dir, bool sample);

}  // namespace mainlog
