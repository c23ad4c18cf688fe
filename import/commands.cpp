#include "import/commands.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "forms/forms.h"
#include "import/csv_export.h"
#include "import/recording.h"
#include "import/ride_entry.h"
#include "import/ride_store.h"
#include "services/logbook.h"
#include "services/output_file.h"
#include "services/program.h"

namespace rideimport {
namespace {

constexpr const char* kNotALogbook =
    "vltrlog: this directory is not a logbook (it has no VLTRLIB.VLL).\n"
    "Make one with:  vltrlog --init DIR, then run this in DIR.\n";
constexpr const char* kFileFull =
    "RIDE.DAT is full: it holds 32,765 records, the most that a file can hold.  No more "
    "records can be added to it.";
// From this many files on, a terminal shows how far the import has got.
constexpr size_t kFilesForProgress = 5;

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Describe(const RideEntry& e) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "ride of %s, started %d %cM, %.2f miles in %d:%02d:%02d", e.date.c_str(),
                e.startHour, e.amPm, e.miles.value_or(0), e.hours, e.minutes, e.seconds);
  return buf;
}

class Progress {
 public:
  explicit Progress(size_t total) : total_(total), shown_(total >= kFilesForProgress && isatty(2)) {}
  void Show(size_t done) {
    if (!shown_) return;
    constexpr int kWidth = 40;
    const int filled = static_cast<int>(kWidth * done / total_);
    std::fprintf(stderr, "\r[%s%s] %zu of %zu files", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, ' ').c_str(), done, total_);
    std::fflush(stderr);
  }
  // Clears the bar before a line is written.
  void Clear() {
    if (shown_) std::fprintf(stderr, "\r%*s\r", 70, "");
  }

 private:
  size_t total_;
  bool shown_;
};

}  // namespace

int RunImport(const std::vector<std::string>& files) {
  if (!services::CurrentDirectoryIsLogbook()) {
    std::fputs(kNotALogbook, stderr);
    return 1;
  }
  services::TakeLockOrEnd(services::LogbookAccess::kWrite, "vltrlog");
  tzset();  // the rider's TZ for every ride's local date and hour
  RideStore store;
  if (services::Result<void> opened = store.Open(); !opened) {
    std::fprintf(stderr, "vltrlog: %s\n", opened.message().c_str());
    return 1;
  }
  int status = 0;
  int added = 0, known = 0, failed = 0;
  Progress progress(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    progress.Show(i);
    const std::string& path = files[i];
    const std::string name = BaseName(path);
    Recording rec = ReadRecordingFile(path);
    std::vector<RideEntry> rides;
    std::vector<std::string> lines;
    int logged = 0;
    if (rec.error.empty()) {
      for (const Activity& a : rec.activities) {
        RideEntry e = MakeRideEntry(a, name, store.Zones());
        if (e.date.empty()) {
          rec.error = "an activity's start is outside the dates the log can hold";
          break;
        }
        bool twice = false;
        for (const RideEntry& r : rides)
          twice = twice || RideStore::SameRide(RideStore::KeyOf(r), RideStore::KeyOf(e));
        if (store.IsLogged(e) || twice) {
          lines.push_back(path + ": " + Describe(e) + ": already in the log, not added again");
          ++logged;
        } else {
          lines.push_back(path + ": " + Describe(e) + ": added");
          rides.push_back(std::move(e));
        }
      }
    }
    progress.Clear();
    if (!rec.error.empty()) {
      // Nothing of a file that cannot be read whole is written.
      std::fprintf(stderr, "vltrlog: %s: not imported: %s\n", path.c_str(), rec.error.c_str());
      ++failed;
      status = 1;
      continue;
    }
    if (static_cast<int>(rides.size()) > store.Room()) {
      std::fprintf(stderr, "vltrlog: %s: not imported: %s\n", path.c_str(), kFileFull);
      ++failed;
      status = 1;
      break;
    }
    if (!store.Append(rides)) {
      std::fprintf(stderr, "vltrlog: %s: not imported: RIDE.DAT could not be written\n", path.c_str());
      ++failed;
      status = 1;
      break;
    }
    added += static_cast<int>(rides.size());
    known += logged;
    for (const std::string& l : lines) std::printf("%s\n", l.c_str());
    std::fflush(stdout);
  }
  progress.Clear();
  store.Close();
  std::printf("%d ride%s added, %d already in the log, %d file%s not imported\n", added,
              added == 1 ? "" : "s", known, failed, failed == 1 ? "" : "s");
  return status;
}

int RunExport(const std::string& name, const std::string& outputFile) {
  if (!services::CurrentDirectoryIsLogbook()) {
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
  if (services::Result<void> written = services::ReplaceFile(outputFile, csv.str()); !written) {
    std::fprintf(stderr, "vltrlog: %s\n", written.message().c_str());
    return 1;
  }
  return 0;
}

}  // namespace rideimport
