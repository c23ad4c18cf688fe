#pragma once
// A record file out as CSV (RFC 4180, UTF-8) for a spreadsheet: a header row of the form's
// field names, then one row per record that is not deleted, each value as the form shows
// it (dates as YYYY-MM-DD, choices by their names, numbers with a dot).
#include <ostream>
#include <string>
#include <string_view>

#include "services/result.h"

namespace rideimport {

// One CSV field: quoted when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view value);

// Writes NAME.DAT of the current directory as CSV to out. Fails when NAME has no form or no
// record file; out is then untouched.
services::Result<void> ExportCsv(std::string_view name, std::ostream& out);

}  // namespace rideimport
