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

DestinationKind KindOf(std::string_view destination);
// The printer (1 to 3) of an "Lpt" destination: its value from the fourth character.
int PrinterOf(std::string_view destination);

// Whether a file destination names one of the logbook's own files (record files, forms,
// indexes, screens, report specifications), which a report must never overwrite.
bool IsLogbookFile(std::string_view destination);

// Opens the destination. The printer must be ready (the caller asks); a file that cannot
// be created, or a serial device that is not set, is a failure.
services::Result<std::unique_ptr<ReportOutput>> OpenOutput(std::string_view destination,
                                                           bool append, bool counter);

// Ends the output; false with the reason when not everything reached the destination.
services::Result<void> CloseOutput(ReportOutput& out);

}  // namespace report
