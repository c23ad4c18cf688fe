#include "mainlog/logbook.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "services/calendar.h"
#include "services/logbook.h"
#include "services/logbook_lock.h"
#include "services/program.h"
#include "mainlog/sample_logbook.h"
#include "mainlog/starting_lists.h"

namespace mainlog {

namespace fs = std::filesystem;

int InitLogbook(const std::string& dir, bool sample) {
  std::error_code ec;
  const fs::path source = services::InstalledDataDir();
  if (!fs::is_directory(source, ec)) {
    return services::ReportToStderr("vltrlog", "the installed data is missing (" + source.string() + "); build it first");
  }
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    return services::ReportToStderr("vltrlog", "cannot make the logbook directory " + dir);
  }
  // Files are added and, with --sample, records written: not while another program has it.
  if (auto locked = services::TakeLogbookLock(services::LogbookAccess::kWrite, "vltrlog", dir); !locked) {
    return services::ReportToStderr("vltrlog", dir + ": " + locked.message());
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
      return services::ReportToStderr("vltrlog", "cannot copy " + target.string() + ": " + ec.message());
    }
    ++copied;
  }
  std::printf("Logbook %s: %d installed files copied, %d already there.\n", dir.c_str(), copied,
              kept);
  const fs::path back = fs::current_path(ec);
  fs::current_path(dir, ec);
  if (ec) {
    return services::ReportToStderr("vltrlog", "cannot enter " + dir);
  }
  if (!sample) {
    auto lists = WriteStartingLists();
    fs::current_path(back, ec);
    if (!lists) return services::ReportToStderr("vltrlog", lists.message());
    if (*lists)
      std::printf("Ride types and weathers to start with written (File > Miscellaneous).\n");
    return 0;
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
