#pragma once
// vltrlog's command-line import, run in the logbook (the current directory); --export is
// export/command.h.
#include <string>
#include <vector>

#include "services/logbook.h"

namespace rideimport {

struct ImportOptions {
  bool allSports = false;  // --all-sports: rides of every sport, not cycling alone
  bool quiet = false;      // --quiet: no status line on a terminal
  std::vector<std::string> paths;
};

// vltrlog --import [--all-sports] [--quiet] PATH...: one ride per activity of each
// recording met in the paths (files, folders, .gz files, archives) appended to RIDE.DAT, a
// line per ride on standard output, a status line on a terminal, a closing table. Returns
// the exit status: 0 when every ride found was imported or already logged, 1 when a file
// failed.
int RunImport(const ImportOptions& options);

}  // namespace rideimport
