// vltrlog --import: recordings from files, folders and archives into the ride file.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "import/commands.h"
#include "import/import_run.h"
#include "import/kept_recordings.h"
#include "import/ordered_work.h"
#include "import/printable.h"
#include "import/recording.h"
#include "import/ride_entry.h"
#include "import/ride_store.h"
#include "import/sources.h"
#include "import/sport.h"
#include "import/track_figures.h"
#include "import/track_of.h"
#include "ridestudy/power_figures.h"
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
void TakeListed(Activity& a, const std::optional<ListedActivity>& listed) {
  if (!listed) return;
  // The list holds the rider's current title, renamed since the device wrote its own.
  if (!listed->name.empty()) a.name = listed->name;
  if (listed->type.empty()) return;
  const SportOf of = SportOfText(listed->type);
  a.sport = of.sport;
  a.sportName = listed->type;
  if (of.indoor) a.indoor = true;
}

// Files whose catalogue entries are held back before they are saved: a crash loses at most
// these rides' entries, which the next import of their files makes again.
constexpr size_t kUnsavedFiles = 256;

// A recording of no ride: no time at all, or under a minute without distance (a
// multisport leg that never started, a device switched on and off).
bool NoRide(const Activity& a) {
  constexpr double kNoDistance = 8;  // metres: 0.00 miles on the form
  const double time = a.timerTime.value_or(0);
  return !(time > 0) || (time < 60 && !(a.distance.value_or(0) >= kNoDistance));
}

// "a", "a and b", "a, b (2) and c"
std::string Listed(const std::vector<std::string>& items) {
  std::vector<std::pair<std::string, int>> counted;
  for (const std::string& i : items) {
    auto it = std::find_if(counted.begin(), counted.end(), [&](const auto& c) { return c.first == i; });
    if (it == counted.end()) counted.emplace_back(i, 1);
    else ++it->second;
  }
  std::string out;
  for (size_t i = 0; i < counted.size(); ++i)
    out += (i == 0 ? "" : i + 1 == counted.size() ? " and " : ", ") + counted[i].first +
           (counted[i].second > 1 ? " (" + std::to_string(counted[i].second) + ")" : "");
  return out;
}

// One file on its way into the log: read and made into rides on any thread, stored in turn.
struct Job {
  SourceFile file;
  std::optional<ListedActivity> listed;  // the archive's word on it
  Recording rec;
  std::vector<RideEntry> entries;  // one per activity
  std::optional<KeptRecordings::Packed> packed;  // the recording compressed, to be kept
  std::vector<ridestudy::LoadFigures> figures;   // of each activity, kept with it
};

void Decode(Job& j, const std::optional<HeartZones>& zones, bool keep) {
  if (j.file.kind != SourceFile::Kind::kRecording || !UnpackRecording(j.file)) return;
  j.rec = ReadRecording(j.file.format, j.file.bytes);
  if (keep && !j.rec.activities.empty()) j.packed = KeptRecordings::Pack(j.file.bytes, j.file.format);
  // A listed activity is one ride, however many tracks its GPX file splits it into.
  if (j.listed && j.file.format == "gpx" && j.rec.activities.size() > 1) {
    Activity joined = JoinTracks(std::move(j.rec.activities));
    j.rec.activities.clear();
    j.rec.activities.push_back(std::move(joined));
  }
  for (Activity& a : j.rec.activities) {
    // Worked out here, on the decoding threads, so no reader of the log decodes it again.
    if (j.packed) j.figures.push_back(ridestudy::LoadFiguresOf(ridestudy::MakeSecondGrid(TrackOf(a))));
    TakeListed(a, j.listed);
    RideEntry e = MakeRideEntry(a, j.file.fileName, zones);
    if (j.listed) {
      e.bike = j.listed->gear;
      e.commute = j.listed->commute;
      e.rideType = j.listed->type;
    }
    j.entries.push_back(std::move(e));
  }
}

std::optional<ridestudy::LoadFigures> FiguresOf(const Job& j, size_t activity) {
  if (activity < j.figures.size()) return j.figures[activity];
  return std::nullopt;
}

// What the list calls another sport is passed over even when its file cannot be read.
bool ListedAsAnotherSport(const Job& j) {
  return j.listed && !j.listed->type.empty() && SportOfText(j.listed->type).sport == Sport::kOther;
}

class Importer {
 public:
  Importer(RideStore& store, KeptRecordings* kept, const ImportOptions& o) : store_(store), kept_(kept), options_(o) {}
  Tally tally;

  // One file in its turn; a file that fails leaves nothing of itself in the log.
  void Store(Job& j) {
    SourceFile& f = j.file;
    const std::string shown = Printable(f.path);
    if (f.kind == SourceFile::Kind::kListedOnly) {
      tally.listedOnly.push_back(Printable(f.path + ": " + f.error));
      return;
    }
    ++tally.filesRead;
    const bool unreadable = f.kind == SourceFile::Kind::kFailed || !j.rec.error.empty();
    if (unreadable && !options_.allSports && ListedAsAnotherSport(j)) {
      ++tally.notRides;
      Say(shown + ": " + j.listed->type + " as listed, " + (f.error.empty() ? j.rec.error : f.error) +
          ": passed over");
      return;
    }
    if (f.kind == SourceFile::Kind::kOther) {
      ++tally.passedOver;
      return;
    }
    if (f.kind == SourceFile::Kind::kFailed) return Fail(f, f.error);
    Recording& rec = j.rec;
    if (!rec.otherKind.empty()) {
      // Courses, settings, monitoring ... of a device's folder: no rides, and no failure.
      ++tally.passedOver;
      if (f.named) Say(shown + ": " + rec.otherKind + ", not a recording of a ride: passed over");
      return;
    }
    if (!rec.error.empty()) return Fail(f, rec.error);
    std::vector<RideEntry> rides;
    std::vector<std::string> lines, passedOver;
    std::vector<KeptRecordings::Entry> toKeep;
    size_t logged = 0, notRides = 0, empty = 0;
    std::string day;
    for (size_t i = 0; i < rec.activities.size(); ++i) {
      const Activity& a = rec.activities[i];
      RideEntry& e = j.entries[i];
      if (!options_.allSports && a.sport == Sport::kOther) {
        passedOver.push_back(a.sportName.empty() ? "an activity" : a.sportName);
        if (day.empty()) day = e.date;
        ++notRides;
        continue;
      }
      if (NoRide(a)) {
        passedOver.push_back((a.sportName.empty() ? std::string("an activity") : a.sportName) + " of no time or distance");
        if (day.empty()) day = e.date;
        ++empty;
        continue;
      }
      if (!e.refused.empty()) return Fail(f, e.refused);
      bool twice = false;
      for (const RideEntry& r : rides) twice = twice || SameRide(RideStore::KeyOf(r), RideStore::KeyOf(e));
      const RideKey* before = twice ? nullptr : store_.Logged(e);
      if (twice || before) {
        lines.push_back(shown + ": " + Describe(e) + ": already in the log, not added again");
        ++logged;
        // A ride logged before its recording was kept gets it now.
        if (before && kept_ && !kept_->Has(RefOf(*before))) toKeep.push_back({RefOf(*before), a.start, static_cast<int>(i), {}, FiguresOf(j, i)});
        // One kept before its load figures were gets them.
        else if (before && kept_ && j.packed && FiguresOf(j, i)) kept_->GiveFigures(RefOf(*before), *j.packed, *FiguresOf(j, i));
      } else {
        lines.push_back(shown + ": " + Describe(e) + ": added" + (e.told.empty() ? "" : "; " + e.told));
        toKeep.push_back({RefOf(RideStore::KeyOf(e)), a.start, static_cast<int>(i), {}, FiguresOf(j, i)});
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
    KeepRecording(j, toKeep);
    tally.known += logged;
    tally.notRides += notRides;
    tally.empty += empty;
    // One line for the recording: its ride, and what of it was passed over.
    if (!passedOver.empty()) {
      const std::string what = Listed(passedOver) + (day.empty() ? "" : " of " + day) + ": passed over";
      if (lines.empty()) lines.push_back(shown + ": " + what);
      else lines.front() += "; " + what;
    }
    status_.Clear();
    for (const std::string& l : lines) std::printf("%s\n", l.c_str());
    std::fflush(stdout);
    if (!rec.warning.empty() && written + logged > 0)
      services::ReportToStderr("vltrlog", shown + ": " + rec.warning + "; what it holds before the fault is read");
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
  void Say(const std::string& line) {
    status_.Clear();
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }

  // The file's recording kept for the rides it gave.
  void KeepRecording(Job& j, std::vector<KeptRecordings::Entry>& entries) {
    if (!kept_ || entries.empty()) return;
    SourceFile& f = j.file;
    services::Result<std::string> file = j.packed ? kept_->Keep(f.bytes, *j.packed) : kept_->Keep(f.bytes, f.format);
    if (!file) {
      status_.Clear();
      services::ReportToStderr("vltrlog", Printable(f.path) + ": its recording is not kept: " + file.message());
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

  void Fail(const SourceFile& f, const std::string& why) { tally.failed.push_back({Printable(f.path), why}); }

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
  services::Result<KeptRecordings> kept = KeptRecordings::Load();
  if (!kept) services::ReportToStderr("vltrlog", "the recordings of the rides imported are not kept: " + kept.message());
  RideStore store;
  if (services::Result<void> opened = store.Open(kept ? &*kept : nullptr); !opened)
    return services::ReportToStderr("vltrlog", opened.failure());
  Importer importer(store, kept ? &*kept : nullptr, options);
  importer.status_ = StatusLine(!options.quiet && isatty(2));
  Sources sources(options.paths);
  // What the decoding threads read: fixed before they start.
  const std::optional<HeartZones> zones = store.Zones();
  const bool keep = kept.ok();
  OrderedWork<Job> work(
      CoresAvailable(), [&zones, keep](Job& j) { Decode(j, zones, keep); },
      [&](Job& j) {
        importer.Store(j);
        importer.tally.filesKnown = std::max(sources.Known(), importer.tally.filesRead);
        importer.status_.Show(importer.tally);
      });
  sources.ForEach([&](SourceFile& f) {
    Job j;
    // The list lives only while its archive is read: what it says of this file goes along.
    if (f.list) j.listed = f.list->Find(f.innerPath);
    j.file = std::move(f);
    work.Add(std::move(j));
  });
  work.Finish();
  importer.status_.Clear();
  store.Close();
  importer.SaveKept();
  PrintReckoning(importer.tally);
  return importer.tally.failed.empty() ? 0 : 1;
}

}  // namespace rideimport
