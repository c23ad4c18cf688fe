/*
 * Writes a record file as CSV to standard output or to a named file and returns the exit status, 0
 * or 1. Errors go to stderr, so they never mix with CSV on standard output. The logbook check
 * comes first, then the lock, then the export.
 */
#include "import/commands.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

#include "forms/forms.h"
#include "import/csv_export.h"
#include "services/logbook.h"
#include "services/output_file.h"
#include "services/program.h"

namespace rideimport {

int RunExport(const std::string& name, const std::string& outputFile) {
  if (!services::CurrentDirectoryIsLogbook()) {
    std::fputs(kNotALogbook, stderr);
    return 1;
  }
  services::TakeLockOrEnd(services::LogbookAccess::kRead, "vltrlog");
  if (outputFile.empty()) {
    // The CSV is gathered in memory first, so an export that fails puts no half table on standard
    // output.
    std::ostringstream csv;
    if (services::Result<void> done = ExportCsv(name, csv); !done) {
      std::fprintf(stderr, "vltrlog: %s\n", done.message().c_str());
      return 1;
    }
    std::cout << csv.str() << std::flush;
    // The flush above makes a failed write show in the stream's state before it is tested here.
    if (!std::cout) {
      std::fputs("vltrlog: the CSV could not be written to standard output (is the disk full?)\n", stderr);
      return 1;
    }
    return 0;
  }
  // Never onto one of a logbook's files; a file is replaced whole or kept as it was.
  if (services::Result<void> allowed = services::CheckOutputTarget(outputFile); !allowed) {
    std::fprintf(stderr, "vltrlog: %s\n", allowed.message().c_str());
    return 1;
  }
  std::ostringstream csv;
  if (services::Result<void> done = ExportCsv(name, csv); !done) {
    std::fprintf(stderr, "vltrlog: %s\n", done.message().c_str());
    return 1;
  }
  // Reached only with a complete CSV, so a failed export leaves the target untouched.
  if (services::Result<void> written = services::ReplaceFile(outputFile, csv.str()); !written) {
    std::fprintf(stderr, "vltrlog: %s\n", written.message().c_str());
    return 1;
  }
  return 0;
}

}  // namespace rideimport
