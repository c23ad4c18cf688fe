#include "import/commands.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "forms/forms.h"
#include "import/csv_export.h"
#include "mainlog/logbook.h"
#include "services/program.h"

namespace rideimport {
namespace {

// Whether path names one of the logbook's own files (record, form, index, library, report
// and chart files, in any case): a CSV written there would destroy it.
bool IsLogbookFile(const std::filesystem::path& path) {
  static constexpr std::string_view kOwnKinds[] = {".DAT", ".FRM", ".NDX", ".VLL", ".RPT",
                                                   ".SCR", ".DTA", ".SUM", ".GFN", ".OVR"};
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  bool own = false;
  for (std::string_view kind : kOwnKinds) own = own || ext == kind;
  if (!own) return false;
  std::error_code err;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  return std::filesystem::equivalent(folder, ".", err);
}

// Writes the CSV of NAME to path (a file, or a device or pipe that the rider named);
// messages name the file as the rider typed it.
int ExportInto(const std::string& name, const std::string& path, const std::string& shownName) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    std::fprintf(stderr, "vltrlog: %s cannot be written: %s\n", shownName.c_str(), std::strerror(errno));
    return 1;
  }
  if (services::Result<void> done = ExportCsv(name, out); !done) {
    std::fprintf(stderr, "vltrlog: %s\n", done.message().c_str());
    return 1;
  }
  out.close();
  if (!out) {
    std::fprintf(stderr, "vltrlog: %s cannot be written (is the disk full?)\n", shownName.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int RunExport(const std::string& name, const std::string& outputFile) {
  if (!mainlog::CurrentDirectoryIsLogbook()) {
    std::fputs(kNotALogbook, stderr);
    return 1;
  }
  services::TakeLockOrEnd(services::LogbookAccess::kRead, "vltrlog");
  if (outputFile.empty()) {
    std::ostringstream csv;
    if (services::Result<void> done = ExportCsv(name, csv); !done) {
      std::fprintf(stderr, "vltrlog: %s\n", done.message().c_str());
      return 1;
    }
    std::cout << csv.str() << std::flush;
    if (!std::cout) {
      std::fputs("vltrlog: the CSV could not be written to standard output (is the disk full?)\n", stderr);
      return 1;
    }
    return 0;
  }
  // A link is followed, so that the rider's link stays and its file gets the CSV.
  std::error_code err;
  std::filesystem::path target(outputFile);
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, err)))
    target = std::filesystem::weakly_canonical(target, err);
  if (IsLogbookFile(target)) {
    std::fprintf(stderr, "vltrlog: %s is a name of the logbook's own files; choose another, such as %s.csv\n",
                 outputFile.c_str(), name.c_str());
    return 1;
  }
  const std::filesystem::file_status status = std::filesystem::status(target, err);
  const bool replaceable = !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
  if (!replaceable) return ExportInto(name, target.string(), outputFile);
  // Into a file beside the target, renamed over it once written whole.
  const std::string temp = target.string() + ".part";
  if (int failed = ExportInto(name, temp, outputFile); failed != 0) {
    std::remove(temp.c_str());
    return failed;
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    std::fprintf(stderr, "vltrlog: %s cannot be written: %s\n", outputFile.c_str(), std::strerror(errno));
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}

}  // namespace rideimport
