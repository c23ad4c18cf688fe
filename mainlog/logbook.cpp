#include "mainlog/logbook.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "services/calendar.h"
#include "services/logbook.h"
#include "services/logbook_lock.h"
#include "mainlog/sample_logbook.h"

namespace mainlog {

namespace fs = std::filesystem;

int InitLogbook(const std::string& dir, bool sample) {
  std::error_code ec;
  const fs::path source = services::InstalledDataDir();
  if (!fs::is_directory(source, ec)) {
    std::fprintf(stderr, "vltrlog: the installed data is missing (%s); build it first\n",
                 source.c_str());
    return 1;
  }
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "vltrlog: cannot make the logbook directory %s\n", dir.c_str());
    return 1;
  }
  // Files are added and, with --sample, records written: not while another program has it.
  if (auto locked = services::TakeLogbookLock(services::LogbookAccess::kWrite, "vltrlog", dir); !locked) {
    std::fprintf(stderr, "vltrlog: %s: %s\n", dir.c_str(), locked.message().c_str());
    return 1;
  }
  int copied = 0, kept = 0;
  for (const auto& entry : fs::directory_iterator(source, ec)) {
    if (!entry.is_regular_file()) continue;
    fs::path target = fs::path(dir) / entry.path().filename();
    if (fs::exists(target, ec)) {
      ++kept;
      continue;
    }
    if (!fs::copy_file(entry.path(), target, ec)) {
      std::fprintf(stderr, "vltrlog: cannot copy %s: %s\n", target.c_str(), ec.message().c_str());
      return 1;
    }
    ++copied;
  }
  std::printf("Logbook %s: %d installed files copied, %d already there.\n", dir.c_str(), copied,
              kept);
  if (!sample) return 0;
  const fs::path back = fs::current_path(ec);
  fs::current_path(dir, ec);
  if (ec) {
    std::fprintf(stderr, "vltrlog: cannot enter %s\n", dir.c_str());
    return 1;
  }
  const int rides = WriteSampleLogbook(services::TodayText());
  fs::current_path(back, ec);
  if (rides > 0)
    std::printf("Sample logbook written: %d rides, with bikes, routes, events, riders and goals.\n",
                rides);
  else
    std::printf("The logbook already holds records: no sample was written.\n");
  return 0;
}

}  // namespace mainlog
