#pragma once
// vltrlog --import runs as an executable of its own, vltrlog-import, so that vltrlog starts
// (and starts again after every report, summary and chart) without the archive and XML
// libraries that only an import needs.
#include <string>

#include "import/commands.h"

namespace mainlog {

// Where vltrlog-import lies: libexec/vltr beside the programs' bin folder (the install tree
// and the build tree alike), or else the programs' own folder.
std::string ImportProgramPath();

// Replaces vltrlog with the import run; returns only when it cannot be started (the
// message told, the exit status returned).
int RunImportProgram(const rideimport::ImportOptions& options);

}  // namespace mainlog
