#include "export/command.h"

#include <cerrno>
#include <cstdio>
#include <optional>

#include "export/csv_export.h"
#include "records/record_file.h"
#include "services/files.h"
#include "services/logbook.h"
#include "services/program.h"
#include "services/output_file.h"

namespace csvexport {
namespace {

int Failed(const std::string& message) { return services::ReportToStderr("vltrlog", message); }

// The CSV of NAME on standard output, or into outputFile (whole or not at all).
services::Result<Exported> Write(const std::string& name, const std::string& outputFile) {
  if (outputFile.empty()) {
    return ExportCsv(name, [](std::string_view piece) -> services::Result<void> {
      if (auto written = services::WriteAll(1, reinterpret_cast<const uint8_t*>(piece.data()), piece.size()); !written)
        return services::Fail("the CSV could not be written to standard output: " + written.message());
      return {};
    });
  }
  std::optional<services::OutputFile> out;
  auto done = ExportCsv(name, [&](std::string_view piece) -> services::Result<void> {
    // Opened with the first piece, so that a name that is no record file leaves no output.
    if (!out) {
      auto opened = services::OutputFile::Open(outputFile, services::OutputMode::kReplace,
                                                 services::Durability::kCompiled);
      if (!opened) return opened.failure();
      out.emplace(std::move(*opened));
    }
    return out->Write(piece);
  });
  if (!done) return done;
  if (auto finished = out->Finish(); !finished) return finished.failure();
  return done;
}

// With thousands separated, as the suite writes counts of records.
std::string Count(long n) {
  std::string s = std::to_string(n);
  for (int at = static_cast<int>(s.size()) - 3; at > 0; at -= 3) s.insert(static_cast<size_t>(at), ",");
  return s;
}

}  // namespace

int RunExport(const std::string& name, const std::string& outputFile) {
  if (!services::CurrentDirectoryIsLogbook()) {
    return Failed(services::NotALogbook("vltrlog"));
  }
  services::TakeLockOrEnd(services::LogbookAccess::kRead, "vltrlog");
  auto done = Write(name, outputFile);
  if (!done) return Failed(done.message());
  if (done->partialBytes > 0)
    services::ReportToStderr("vltrlog", done->file + " ends in " + std::to_string(done->partialBytes) +
                                            " bytes of an unfinished record: they hold no whole record and "
                                            "are not in the CSV");
  if (done->beyond > 0)
    return Failed(done->file + " holds " + Count(records::kMaxRecordNumber + done->beyond) +
                  " records, more than the 32,767 a record file can number: " +
                  (done->beyond == 1 ? "the last one is" : "the last " + Count(done->beyond) + " are") + " not in the CSV");
  return 0;
}

}  // namespace csvexport
