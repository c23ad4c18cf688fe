#include "import/kept_recordings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "import/gzip_bytes.h"
#include "import/recording.h"
#include "import/same_ride.h"
#include "import/track_figures.h"
#include "import/track_of.h"
#include "ridestudy/load_figures_text.h"
#include "ridestudy/ride_summary.h"
#include "services/files.h"
#include "services/logbook_lock.h"
#include "services/output_file.h"
#include "services/text.h"

namespace rideimport {

using Entry = KeptRecordings::Entry;

namespace {

constexpr const char* kCatalogue = "TRACKS/CATALOG.TXT";
constexpr const char* kHeader = "VLTR kept recordings 1";
// No recording of a ride comes near this, compressed or not.
constexpr size_t kLargestRecording = 256u << 20;
constexpr size_t kLargestCatalogue = 64u << 20;
// Another recording under a name already taken (a hash shared by chance) gets the next
// free suffix; past this many something is wrong with the folder.
constexpr int kMostSuffixes = 16;

std::string PathOf(std::string_view file) { return std::string(kTracksFolder) + "/" + std::string(file); }

RideKey KeyOf(const RideRef& r) {
  return {.date = r.dateSerial, .startHour = r.startHour, .amPm = r.amPm, .miles = r.miles,
          .rideSeconds = r.rideSeconds};
}

// A name this store made: hex digits and dashes, then .fit.gz, .tcx.gz or .gpx.gz. A
// catalogue line naming anything else (a path, a link out of the folder) is not followed.
bool KeptName(std::string_view name) {
  // In a sub-folder of the hash's first two digits ("1f/1f3a...c2.fit.gz"), or (as the
  // first catalogues wrote them) in the folder itself.
  if (name.size() > 3 && name[2] == '/') {
    if (!std::isxdigit(static_cast<unsigned char>(name[0])) || !std::isxdigit(static_cast<unsigned char>(name[1])) ||
        name.substr(3, 2) != name.substr(0, 2))
      return false;
    name.remove_prefix(3);
  }
  for (const char* ext : {".fit.gz", ".tcx.gz", ".gpx.gz"}) {
    if (!name.ends_with(ext)) continue;
    const std::string_view stem = name.substr(0, name.size() - std::strlen(ext));
    return !stem.empty() && std::all_of(stem.begin(), stem.end(), [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-';
    });
  }
  return false;
}

std::string FormatOf(std::string_view name) { return std::string(name.substr(name.size() - 6, 3)); }

// The name of a recording's bytes: a 64-bit FNV-1a and the CRC-32 of zlib, 96 bits that two
// recordings of a log share only by design.
std::string HashName(std::span<const uint8_t> bytes) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ULL;
  const unsigned long crc = crc32(0L, bytes.data(), static_cast<uInt>(bytes.size()));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llx%08lx", static_cast<unsigned long long>(h), crc & 0xffffffffUL);
  return buf;
}

// A GPX file of several tracks that the import took as one ride (an export's list names it
// once): the ride's miles are those of all its tracks, not of the one it starts with.
bool IsJoinedRide(const Recording& rec, size_t first, double rideMiles) {
  if (rec.activities.size() < 2) return false;
  auto miles = [](const Activity& a) {
    return a.distance.value_or(TrackDistance(a.points).value_or(0)) / ridestudy::kMetresPerMile;
  };
  double all = 0;
  for (const Activity& a : rec.activities) all += miles(a);
  return std::fabs(all - rideMiles) < std::fabs(miles(rec.activities[first]) - rideMiles);
}

template <class T>
bool Take(std::string_view& rest, T& v) {
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
  if (ec != std::errc()) return false;
  rest.remove_prefix(static_cast<size_t>(end - rest.data()));
  return true;
}

std::string_view Word(std::string_view& rest) {
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  const size_t n = std::min(rest.find(' '), rest.size());
  const std::string_view w = rest.substr(0, n);
  rest.remove_prefix(n);
  return w;
}

// "serial hour A|P miles seconds activity startUtc|- file [figures]"
std::optional<Entry> ParseLine(std::string_view line) {
  Entry e;
  std::string_view rest = line;
  if (!Take(rest, e.ride.dateSerial) || !Take(rest, e.ride.startHour)) return std::nullopt;
  const std::string_view ampm = Word(rest);
  if (ampm != "A" && ampm != "P") return std::nullopt;
  e.ride.amPm = ampm[0];
  if (!Take(rest, e.ride.miles) || !Take(rest, e.ride.rideSeconds) || !Take(rest, e.activity)) return std::nullopt;
  const std::string_view start = Word(rest);
  if (start != "-") {
    double t = 0;
    const auto [end, ec] = std::from_chars(start.data(), start.data() + start.size(), t);
    if (ec != std::errc() || end != start.data() + start.size()) return std::nullopt;
    e.startUtc = t;
  }
  e.file = std::string(Word(rest));
  if (!KeptName(e.file) || e.activity < 0) return std::nullopt;
  // Figures of another kind, or damaged, leave the recording to be read.
  e.figures = ridestudy::ParseLoadFigures(rest);
  return e;
}

std::string LineOf(const Entry& e) {
  char start[32] = "-";
  if (e.startUtc) std::snprintf(start, sizeof start, "%.0f", *e.startUtc);
  char buf[160];
  std::snprintf(buf, sizeof buf, "%d %d %c %.2f %d %d %s ", e.ride.dateSerial, e.ride.startHour, e.ride.amPm,
                e.ride.miles, e.ride.rideSeconds, e.activity, start);
  return buf + e.file + (e.figures ? " " + ridestudy::LoadFiguresText(*e.figures) : "") + "\r\n";
}

services::Result<void> NeedWriteLock() {
  if (services::HeldLogbookAccess() != services::LogbookAccess::kWrite)
    return services::Fail("the kept recordings are changed only by the program that holds the logbook");
  return {};
}

services::Result<void> MakeFolder(const std::string& folder = kTracksFolder) {
  if (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    return services::Fail(folder + " is not a folder: the recordings cannot be kept");
  }
  return services::Fail(folder + " cannot be made: " + std::strerror(errno), errno);
}

// The bytes of a kept file under its exact name (the store makes every name itself), or
// nothing when there is none; at most cap bytes.
services::Result<std::optional<std::string>> ReadKept(const std::string& path, size_t cap) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return services::Fail(path + " cannot be read: " + std::strerror(errno), errno);
  }
  std::string out;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= cap;
  if (ok) {
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (ok && got < out.size()) {
      const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) got += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  if (!ok) return services::Fail(path + " cannot be read whole");
  return std::optional<std::string>(std::move(out));
}

}  // namespace

services::Result<KeptRecordings> KeptRecordings::Load() {
  KeptRecordings k;
  services::Result<std::string> text = services::ReadWholeFile(kCatalogue, kLargestCatalogue);
  if (!text) {
    if (text.failure().number == 53) return k;  // nothing kept yet
    return text.failure();
  }
  std::string_view rest = *text;
  bool first = true;
  while (!rest.empty()) {
    const size_t n = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, n);
    rest.remove_prefix(std::min(n + 1, rest.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (first) {
      if (line != kHeader) return services::Fail(std::string(kCatalogue) + " is not a catalogue of kept recordings");
      first = false;
      continue;
    }
    // A line the catalogue cannot have come from is passed over: the rest still finds theirs.
    if (std::optional<Entry> e = ParseLine(line)) k.entries_.push_back(std::move(*e));
  }
  std::stable_sort(k.entries_.begin(), k.entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.ride.dateSerial < b.ride.dateSerial; });
  return k;
}

const Entry* KeptRecordings::Find(const RideRef& ride) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), ride.dateSerial,
                             [](const Entry& e, int d) { return e.ride.dateSerial < d; });
  const RideKey key = KeyOf(ride);
  for (; it != entries_.end() && it->ride.dateSerial == ride.dateSerial; ++it)
    if (SameRide(KeyOf(it->ride), key)) return &*it;
  return nullptr;
}

bool KeptRecordings::Has(const RideRef& ride) const { return Find(ride) != nullptr; }

std::optional<double> KeptRecordings::StartOf(const RideRef& ride) const {
  const Entry* e = Find(ride);
  return e ? e->startUtc : std::nullopt;
}

std::optional<ridestudy::LoadFigures> KeptRecordings::FiguresOf(const RideRef& ride) const {
  const Entry* e = Find(ride);
  return e ? e->figures : std::nullopt;
}

void KeptRecordings::GiveFigures(const RideRef& ride, const Packed& recording, const ridestudy::LoadFigures& figures) {
  Entry* e = Find(ride);
  if (!e || e->figures == figures) return;
  // Only the figures of the very recording kept (another file of the ride may differ).
  const std::string name = recording.stem + "." + recording.format + ".gz";
  if (e->file != name && e->file != recording.stem.substr(0, 2) + "/" + name) return;
  e->figures = figures;
  unsaved_ = true;
}

services::Result<ridestudy::Track> KeptRecordings::Read(const RideRef& ride) const {
  const Entry* e = Find(ride);
  if (!e) return services::Fail("this ride has no kept recording");
  const std::string path = PathOf(e->file);
  services::Result<std::vector<uint8_t>> raw = [&]() -> services::Result<std::vector<uint8_t>> {
    services::Result<std::string> packed = services::ReadWholeFile(path, kLargestRecording);
    if (!packed) return packed.failure();
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(packed->data()), packed->size());
    return GunzipBytes(bytes, kLargestRecording);
  }();
  if (!raw) return services::Fail(path + " is damaged: " + raw.message());
  Recording rec = ReadRecordingInPlace(FormatOf(e->file), *raw);
  raw->clear();
  raw->shrink_to_fit();
  if (rec.activities.empty()) return services::Fail(path + " is damaged: " + rec.error);
  // The activity that started when the ride did; the place in the file where no start is kept.
  size_t found = rec.activities.size();
  for (size_t i = 0; i < rec.activities.size() && found == rec.activities.size(); ++i) {
    const Activity& a = rec.activities[i];
    if (e->startUtc && a.start && std::fabs(*a.start - *e->startUtc) < 1) found = i;
  }
  if (found == rec.activities.size() && static_cast<size_t>(e->activity) < rec.activities.size())
    found = static_cast<size_t>(e->activity);
  if (found == rec.activities.size()) return services::Fail(path + " no longer holds the ride's activity");
  if (IsJoinedRide(rec, found, e->ride.miles)) return TrackOf(JoinTracks(std::move(rec.activities)));
  return TrackOf(std::move(rec.activities[found]));
}

KeptRecordings::Packed KeptRecordings::Pack(std::span<const uint8_t> bytes, std::string_view format) {
  return {HashName(bytes), std::string(format), GzipBytes(bytes)};
}

services::Result<std::string> KeptRecordings::Keep(std::span<const uint8_t> bytes, std::string_view format) {
  return Keep(bytes, Pack(bytes, format));
}

services::Result<std::string> KeptRecordings::Keep(std::span<const uint8_t> bytes, const Packed& packed) {
  if (services::Result<void> locked = NeedWriteLock(); !locked) return locked.failure();
  if (services::Result<void> made = MakeFolder(); !made) return made.failure();
  // A sub-folder for each first two digits of the hash: no folder grows to thousands.
  const std::string shelf = packed.stem.substr(0, 2);
  if (services::Result<void> made = MakeFolder(PathOf(shelf)); !made) return made.failure();
  for (int n = 0; n < kMostSuffixes; ++n) {
    const std::string name = shelf + "/" + packed.stem + (n == 0 ? "" : "-" + std::to_string(n)) + "." + packed.format + ".gz";
    const std::string path = PathOf(name);
    services::Result<std::optional<std::string>> read = ReadKept(path, kLargestRecording);
    if (!read) return read.failure();
    if (const std::optional<std::string>& there = *read) {
      const std::span<const uint8_t> got(reinterpret_cast<const uint8_t*>(there->data()), there->size());
      if (std::equal(got.begin(), got.end(), packed.gzipped.begin(), packed.gzipped.end())) return name;
      services::Result<std::vector<uint8_t>> raw = GunzipBytes(got, kLargestRecording);
      if (raw && std::equal(raw->begin(), raw->end(), bytes.begin(), bytes.end())) return name;
      if (raw) continue;  // another recording of the same hash
      // A damaged copy (cut short by a crash) is written again.
    }
    const std::string_view data(reinterpret_cast<const char*>(packed.gzipped.data()), packed.gzipped.size());
    // Synced once for all before the catalogue that names them is saved.
    if (services::Result<void> w = services::ReplaceFile(path, data, services::Durability::kCompiled); !w)
      return w.failure();
    recordingsUnsynced_ = true;
    return name;
  }
  return services::Fail(std::string(kTracksFolder) + " holds too many recordings of one name");
}

void KeptRecordings::Add(Entry e) {
  auto at = std::upper_bound(entries_.begin(), entries_.end(), e.ride.dateSerial,
                             [](int d, const Entry& x) { return d < x.ride.dateSerial; });
  entries_.insert(at, std::move(e));
  unsaved_ = true;
}

services::Result<void> KeptRecordings::Save() {
  if (!unsaved_) return {};
  if (services::Result<void> locked = NeedWriteLock(); !locked) return locked;
  if (services::Result<void> made = MakeFolder(); !made) return made;
  if (recordingsUnsynced_) {
    // The recordings reach the disk before the catalogue that names them.
    const int fd = ::open(kTracksFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      ::syncfs(fd);
      ::close(fd);
    }
    recordingsUnsynced_ = false;
  }
  std::string text = std::string(kHeader) + "\r\n";
  for (const Entry& e : entries_) text += LineOf(e);
  if (services::Result<void> w = services::ReplaceFile(kCatalogue, text); !w) return w;
  unsaved_ = false;
  return {};
}

}  // namespace rideimport
