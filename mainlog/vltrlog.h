#pragma once
#include "services/command_line.h"

namespace mainlog {

// The menu in the logbook of the current directory, started and run to its end.
int RunMenu(const services::CommandLine& line);

// What each key becomes, until Esc twice.
int RunKeyCheck();

}  // namespace mainlog
