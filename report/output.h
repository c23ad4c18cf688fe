#pragma once
// The destinations a report is written to: a file (overwritten or added to), a printer
// (Lpt1: to Lpt3:), a serial device (Com1: ... through VLTR_COMn), and the screen with its
// pager. Each checks for Esc before every record and shows the record counter.
#include <memory>
#include <string>
#include <string_view>

#include "report/layout.h"
#include "services/result.h"

namespace report {

enum class DestinationKind { kFile, kPrinter, kSerial, kScreen };

struct Destination {
  DestinationKind kind = DestinationKind::kFile;
  int unit = 0;  // the printer (1 to 3) or the serial port (1 to 4)
};

// Only Lpt1: to Lpt3:, Com1: to Com4: and Scrn: are devices, in any case and with or
// without the colon; every other name is a file ("Complete.txt", "Lpt.txt").
Destination ParseDestination(std::string_view destination);

// Whether a file destination names one of the logbook's own files (record files, forms,
// indexes, screens, report specifications), which a report must never overwrite.
bool IsLogbookFile(std::string_view destination);

// Opens the destination. The printer must be ready (the caller asks); a file that cannot
// be created, or a serial device that is not set, is a failure. A file takes the report
// only when it is complete: an abandoned report leaves it as it was.
services::Result<std::unique_ptr<ReportOutput>> OpenOutput(std::string_view destination,
                                                           bool append, bool counter);

// Ends the output; the failure says why when not everything reached the destination (the
// file then stays as it was). An output dropped without CloseOutput is abandoned.
services::Result<void> CloseOutput(ReportOutput& out);

}  // namespace report
