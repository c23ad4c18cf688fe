// vltrlog --import: recordings from files, folders and archives into the ride file.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "import/commands.h"
#include "import/import_run.h"
#include "import/kept_recordings.h"
#include "import/recording.h"
#include "import/ride_entry.h"
#include "import/ride_store.h"
#include "import/sources.h"
#include "import/sport.h"
#include "services/logbook.h"
#include "services/errortrap.h"
#include "services/program.h"

namespace rideimport {
namespace {

constexpr const char* kFileFull =
    "RIDE.DAT is full: it holds 32,765 records, the most that a file can hold.  No more "
    "records can be added to it.";

std::string Describe(const RideEntry& e) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "ride of %s, started %d %cM, %.2f miles in %d:%02d:%02d", e.date.c_str(),
                e.startHour, e.amPm, e.miles.value_or(0), e.hours, e.minutes, e.seconds);
  return buf;
}

// The archive's list names and sorts what the recording leaves open.
void TakeListed(Activity& a, const SourceFile& f) {
  if (!f.list) return;
  const std::optional<ListedActivity> listed = f.list->Find(f.innerPath);
  if (!listed) return;
  if (a.name.empty()) a.name = listed->name;
  if (listed->type.empty()) return;
  const SportOf of = SportOfText(listed->type);
  a.sport = of.sport;
  a.sportName = listed->type;
  if (of.indoor) a.indoor = true;
}

// Files whose catalogue entries are held back before they are saved: a crash loses at most
// these rides' entries, which the next import of their files makes again.
constexpr size_t kUnsavedFiles = 256;

RideRef RefOf(const RideKey& k) {
  return {.dateSerial = k.date, .startHour = k.startHour, .amPm = k.amPm, .miles = k.miles,
          .rideSeconds = k.rideSeconds};
}

class Importer {
 public:
  Importer(RideStore& store, KeptRecordings* kept, const ImportOptions& o) : store_(store), kept_(kept), options_(o) {}
  Tally tally;

  // One file met; a file that fails leaves nothing of itself in the log.
  void Take(SourceFile& f) {
    ++tally.filesRead;
    if (f.kind == SourceFile::Kind::kOther) {
      ++tally.passedOver;
      return;
    }
    if (f.kind == SourceFile::Kind::kFailed) return Fail(f, f.error);
    Recording rec = ReadRecording(f.format, f.bytes);
    if (!rec.error.empty()) {
      if (rec.nothingTimed && !f.named) ++tally.passedOver;  // a route, not a recording
      else Fail(f, rec.error);
      return;
    }
    std::vector<RideEntry> rides;
    std::vector<std::string> lines;
    std::vector<KeptRecordings::Entry> toKeep;
    size_t logged = 0, notRides = 0;
    for (size_t i = 0; i < rec.activities.size(); ++i) {
      Activity& a = rec.activities[i];
      TakeListed(a, f);
      RideEntry e = MakeRideEntry(a, f.fileName, store_.Zones());
      if (!options_.allSports && a.sport == Sport::kOther) {
        lines.push_back(f.path + ": " + (a.sportName.empty() ? "an activity" : a.sportName) +
                        (e.date.empty() ? "" : " of " + e.date) + ": not a ride, passed over");
        ++notRides;
        continue;
      }
      if (!e.refused.empty()) return Fail(f, e.refused);
      bool twice = false;
      for (const RideEntry& r : rides) twice = twice || SameRide(RideStore::KeyOf(r), RideStore::KeyOf(e));
      const RideKey* before = twice ? nullptr : store_.Logged(e);
      if (twice || before) {
        lines.push_back(f.path + ": " + Describe(e) + ": already in the log, not added again");
        ++logged;
        // A ride logged before its recording was kept gets it now.
        if (before && kept_ && !kept_->Has(RefOf(*before))) toKeep.push_back({RefOf(*before), a.start, static_cast<int>(i), {}});
      } else {
        lines.push_back(f.path + ": " + Describe(e) + ": added");
        toKeep.push_back({RefOf(RideStore::KeyOf(e)), a.start, static_cast<int>(i), {}});
        rides.push_back(std::move(e));
      }
    }
    if (static_cast<int>(rides.size()) > store_.Room()) return Fail(f, kFileFull);
    const size_t written = store_.Append(rides);
    tally.added += written;
    if (written < rides.size()) {
      Fail(f, "RIDE.DAT could not be written (" + std::to_string(written) + " of its " +
                  std::to_string(rides.size()) + " rides were): " + store_.WriteFailure());
      return;
    }
    KeepRecording(f, toKeep);
    tally.known += logged;
    tally.notRides += notRides;
    status_.Clear();
    for (const std::string& l : lines) std::printf("%s\n", l.c_str());
    std::fflush(stdout);
  }

  StatusLine status_{false};

  // The catalogue saved; a failure is told, the rides stay logged.
  void SaveKept() {
    if (!kept_) return;
    if (services::Result<void> saved = kept_->Save(); !saved) {
      status_.Clear();
      services::ReportToStderr("vltrlog", "the recordings of the rides just added are not kept: " + saved.message());
    }
  }

 private:
  // The file's recording kept for the rides it gave.
  void KeepRecording(SourceFile& f, std::vector<KeptRecordings::Entry>& entries) {
    if (!kept_ || entries.empty()) return;
    services::Result<std::string> file = kept_->Keep(f.bytes, f.format);
    if (!file) {
      status_.Clear();
      services::ReportToStderr("vltrlog", f.path + ": its recording is not kept: " + file.message());
      return;
    }
    for (KeptRecordings::Entry& e : entries) {
      e.file = *file;
      kept_->Add(std::move(e));
    }
    if (kept_->Unsaved() && ++filesUnsaved_ >= kUnsavedFiles) {
      SaveKept();
      filesUnsaved_ = 0;
    }
  }

  void Fail(const SourceFile& f, const std::string& why) { tally.failed.push_back({f.path, why}); }

  RideStore& store_;
  KeptRecordings* kept_;  // none when the logbook's catalogue cannot be read
  size_t filesUnsaved_ = 0;
  const ImportOptions& options_;
};

}  // namespace

int RunImport(const ImportOptions& options) {
  if (!services::CurrentDirectoryIsLogbook()) {
    return services::ReportToStderr("vltrlog", services::NotALogbook("vltrlog"));
  }
  services::TakeLockOrEnd(services::LogbookAccess::kWrite, "vltrlog");
  // Each recording's buffers (a few MB for a long ride) come from the heap and stay there
  // for the next one, instead of fresh pages from the system for every file.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  // A failed write is told on stderr and ends that file's import, never a question.
  services::InstallErrorTrap({.policy = services::TrapPolicy::kContinueNotDone});
  tzset();  // the rider's TZ for every ride's local date and hour
  RideStore store;
  if (services::Result<void> opened = store.Open(); !opened)
    return services::ReportToStderr("vltrlog", opened.failure());
  services::Result<KeptRecordings> kept = KeptRecordings::Load();
  if (!kept) services::ReportToStderr("vltrlog", "the recordings of the rides imported are not kept: " + kept.message());
  Importer importer(store, kept ? &*kept : nullptr, options);
  importer.status_ = StatusLine(!options.quiet && isatty(2));
  Sources sources(options.paths);
  sources.ForEach([&](SourceFile& f) {
    importer.tally.filesKnown = sources.Known();
    importer.Take(f);
    importer.tally.filesKnown = std::max(sources.Known(), importer.tally.filesRead);
    importer.status_.Show(importer.tally);
  });
  importer.status_.Clear();
  store.Close();
  importer.SaveKept();
  PrintReckoning(importer.tally);
  return importer.tally.failed.empty() ? 0 : 1;
}

}  // namespace rideimport
