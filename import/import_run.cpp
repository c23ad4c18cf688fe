#include "import/import_run.h"

#include <cstdio>
#include <string>

#include "services/program.h"

namespace rideimport {
namespace {

constexpr size_t kFailuresNamed = 20;

// "1 ride", "2 rides"
std::string Counted(size_t n, const char* thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

}  // namespace

void StatusLine::Show(const Tally& t) {
  if (!shown_) return;
  const std::string line = std::to_string(t.filesRead) + " of " + std::to_string(t.filesKnown) + " files read: " +
                           Counted(t.added, "ride") + " added, " + std::to_string(t.known) + " already in the log, " +
                           std::to_string(t.notRides) + " not " + (t.notRides == 1 ? "a ride" : "rides") + ", " +
                           std::to_string(t.failed.size()) + " failed";
  const size_t len = line.size();
  std::fprintf(stderr, "\r%s%*s", line.c_str(), width_ > len ? static_cast<int>(width_ - len) : 0, "");
  width_ = std::max(width_, len);
  std::fflush(stderr);
}

void StatusLine::Clear() {
  if (!shown_ || width_ == 0) return;
  std::fprintf(stderr, "\r%*s\r", static_cast<int>(width_), "");
  std::fflush(stderr);
  width_ = 0;
}

void PrintReckoning(const Tally& t) {
  std::printf("Files read                %6zu\n", t.filesRead);
  std::printf("Rides added               %6zu\n", t.added);
  std::printf("Rides already in the log  %6zu\n", t.known);
  std::printf("Not rides, passed over    %6zu\n", t.notRides);
  std::printf("Empty, passed over        %6zu\n", t.empty);
  std::printf("Other files, passed over  %6zu\n", t.passedOver);
  std::printf("Files not imported        %6zu\n", t.failed.size());
  if (!t.listedOnly.empty()) {
    std::printf("Listed without their file %6zu\n", t.listedOnly.size());
    for (const std::string& l : t.listedOnly) std::printf("  %s\n", l.c_str());
  }
  std::fflush(stdout);
  for (size_t i = 0; i < t.failed.size() && i < kFailuresNamed; ++i)
    services::ReportToStderr("vltrlog", t.failed[i].path + ": not imported: " + t.failed[i].reason);
  if (t.failed.size() > kFailuresNamed)
    services::ReportToStderr("vltrlog", "and " + std::to_string(t.failed.size() - kFailuresNamed) + " more files not imported");
}

}  // namespace rideimport
