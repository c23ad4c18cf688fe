#pragma once
// A record file out as CSV (RFC 4180, UTF-8) for a spreadsheet: a header row of the form's
// field names, then one row per record that is not deleted, each value as the form shows
// it (dates as YYYY-MM-DD, choices by their names), except numbers: integers as they are,
// singles and doubles at their full stored precision (the shortest text that reads back as
// the stored value), so sums over the CSV are the log's own.
#include <functional>
#include <string>
#include <string_view>

#include "services/result.h"

namespace csvexport {

// One CSV field: quoted when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view value);

// What an export left out: the whole records past the 32,767 a record file can number, and
// the bytes of an unfinished record at its end.
struct Exported {
  std::string file;  // NAME.DAT
  long rows = 0;     // records written (live ones)
  long beyond = 0;
  long partialBytes = 0;
};

// Where the CSV goes, a piece at a time (a quarter of a megabyte or so each).
using Sink = std::function<services::Result<void>(std::string_view)>;

// NAME.DAT of the current directory as CSV, handed to write. The file is read a quarter
// megabyte of records at a time, its look-up files each at once. Fails, saying why, when
// NAME names no form or no record file, or one of them cannot be read (nothing was written
// then), when one is cut short by another program under the export, or when write fails.
services::Result<Exported> ExportCsv(std::string_view name, const Sink& write);
// The same, appended to out.
services::Result<Exported> ExportCsv(std::string_view name, std::string& out);

}  // namespace csvexport
