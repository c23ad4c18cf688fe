#include "export/command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "export/csv_export.h"
#include "records/record_file.h"
#include "services/files.h"
#include "services/logbook.h"
#include "services/program.h"
#include "services/output_file.h"

namespace csvexport {
namespace {

int Failed(const std::string& message) {
  std::fprintf(stderr, "vltrlog: %s\n", message.c_str());
  return 1;
}

services::Result<void> WriteOut(const std::string& csv, const std::string& outputFile) {
  if (outputFile.empty()) {
    if (!services::WriteAll(1, reinterpret_cast<const uint8_t*>(csv.data()), csv.size(), -1))
      return services::Fail(std::string("the CSV could not be written to standard output: ") + std::strerror(errno));
    return {};
  }
  auto out = services::OutputFile::Open(outputFile, services::OutputMode::kReplace);
  if (!out) return out.failure();
  if (auto written = out->Write(csv); !written) return written;
  return out->Finish();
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
    std::fputs(services::kNotALogbook, stderr);
    return 1;
  }
  services::TakeLockOrEnd(services::LogbookAccess::kRead, "vltrlog");
  std::string csv;
  auto done = ExportCsv(name, csv);
  if (!done) return Failed(done.message());
  if (auto written = WriteOut(csv, outputFile); !written) return Failed(written.message());
  if (done->partialBytes > 0)
    std::fprintf(stderr,
                 "vltrlog: %s ends in %ld bytes of an unfinished record: they hold no whole record and are not "
                 "in the CSV\n",
                 done->file.c_str(), done->partialBytes);
  if (done->beyond > 0)
    return Failed(done->file + " holds " + Count(records::kMaxRecords + done->beyond) +
                  " records, more than the 32,767 a record file can number: " +
                  (done->beyond == 1 ? "the last one is" : "the last " + Count(done->beyond) + " are") + " not in the CSV");
  return 0;
}

}  // namespace csvexport
