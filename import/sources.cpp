#include "import/sources.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "import/gzip_bytes.h"
#include "services/files.h"
#include "services/text.h"

namespace rideimport {
namespace {

namespace fs = std::filesystem;

// No recording of a ride comes near these: a larger file is not read into memory, and a
// member of an archive (or a gzip stream) that inflates to more is refused unread.
constexpr size_t kLargestFile = 256u << 20;
constexpr size_t kLargestMember = 32u << 20;
// What one path named may inflate to in all, its archives inside archives included: a
// stranger's archive of members that inflate to the limit costs no more than this.
constexpr size_t kLargestArchive = 1u << 30;
// Archives inside archives inside ...: deeper than any export goes.
constexpr int kDeepestArchive = 4;

std::string Extension(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return services::Lower(name.substr(dot + 1));
}

bool StartsWith(const std::vector<uint8_t>& b, std::string_view magic, size_t at = 0) {
  return b.size() >= at + magic.size() && std::memcmp(b.data() + at, magic.data(), magic.size()) == 0;
}

bool IsGzip(const std::vector<uint8_t>& b) { return StartsWith(b, "\x1f\x8b"); }
bool IsArchive(const std::vector<uint8_t>& b) {
  return StartsWith(b, "PK\x03\x04") || StartsWith(b, "PK\x05\x06") || StartsWith(b, "ustar", 257);
}

struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

std::string ArchiveError(archive* a, const char* fallback) {
  const char* e = archive_error_string(a);
  return e && *e ? e : fallback;
}

std::string Megabytes(size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// The data of the entry just read, whole, or why not; budget is what the archive may still
// inflate to.
bool ReadEntryData(archive* a, std::vector<uint8_t>& out, std::string& error, std::atomic<long long>& budget) {
  out.clear();
  uint8_t buf[64 * 1024];
  for (;;) {
    const la_ssize_t n = archive_read_data(a, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      error = "damaged: " + ArchiveError(a, "cannot be unpacked");
      return false;
    }
    const size_t got = static_cast<size_t>(n);
    if (static_cast<long long>(got) > budget.load()) {
      budget = 0;
      error = "refused: its archive inflates to more than " + Megabytes(kLargestArchive);
      return false;
    }
    if (out.size() + got > kLargestMember) {
      error = "refused: it inflates to more than " + Megabytes(kLargestMember) + ", more than any recording";
      return false;
    }
    budget -= static_cast<long long>(got);
    out.insert(out.end(), buf, buf + n);
  }
}

// A gzip stream's content, read whole, within the budget of its path.
bool Gunzip(std::vector<uint8_t>& bytes, std::string& error, std::atomic<long long>& budget) {
  const long long left = std::max(0LL, budget.load());
  const size_t cap = std::min<size_t>(kLargestMember, static_cast<size_t>(left));
  services::Result<std::vector<uint8_t>> out = GunzipBytes(bytes, cap);
  if (!out) {
    if (out.message().starts_with("unpacks to more")) {
      error = cap < kLargestMember ? "refused: its archive inflates to more than " + Megabytes(kLargestArchive)
                                   : "refused: it inflates to more than " + Megabytes(kLargestMember) +
                                         ", more than any recording";
    } else {
      error = "damaged: the gzip stream is " + out.message();
    }
    return false;
  }
  budget -= static_cast<long long>(out->size());
  bytes = std::move(*out);
  return true;
}

// A descriptor of a regular file, opened without waiting: a pipe, a device or a socket
// among the files is never opened for reading, so nothing can hold the import up.
class RegularFile {
 public:
  explicit RegularFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      error_ = std::string("cannot be read: ") + std::strerror(errno);
      return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      error_ = "not a file (a pipe, a device or a socket): not read";
      Close();
      return;
    }
    size_ = st.st_size;
  }
  ~RegularFile() { Close(); }
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  int fd() const { return fd_; }
  off_t size() const { return size_; }
  const std::string& error() const { return error_; }

 private:
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
  off_t size_ = 0;
  std::string error_;
};

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<uint8_t>> LoadFile(const std::string& path, std::string& error) {
  RegularFile file(path);
  if (file.fd() < 0) {
    error = file.error();
    return std::nullopt;
  }
  if (static_cast<size_t>(file.size()) > kLargestFile) {
    error = "too large for a recording";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(file.size()));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(file.fd(), bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? std::string("cannot be read: ") + std::strerror(errno) : "cut short while it was read";
      return std::nullopt;
    }
    got += static_cast<size_t>(n);
  }
  return bytes;
}

// The files below folder in name order; links are followed only to files inside root.
void Walk(const fs::path& folder, const fs::path& root, std::vector<Sources::Entry>& out) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
  for (const fs::directory_entry& e : entries) {
    if (e.is_symlink(ec)) {
      const fs::path target = fs::weakly_canonical(e.path(), ec);
      auto [r, t] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
      const bool inside = !ec && r == root.end() && fs::is_regular_file(target, ec);
      out.push_back({e.path().string(), false, !inside});
    } else if (e.is_directory(ec)) {
      Walk(e.path(), root, out);
    } else {
      // A pipe, a device or a socket among the files is passed over, never opened.
      out.push_back({e.path().string(), false, !e.is_regular_file(ec)});
    }
  }
}

// An archive too large to hold in memory is read from its file as it goes: a zip file, or
// a tar file (gzipped or not).
bool StreamedArchive(const std::string& path) {
  RegularFile file(path);
  std::vector<uint8_t> head(512);
  if (file.fd() < 0 || ::pread(file.fd(), head.data(), head.size(), 0) < 4) return false;
  head.resize(static_cast<size_t>(std::min<off_t>(file.size(), 512)));
  if (IsArchive(head)) return true;
  if (!IsGzip(head)) return head.size() == 512 && IsArchive(head);
  const std::string name = services::Lower(path);
  return name.ends_with(".tar.gz") || name.ends_with(".tgz");
}

// The archive of f: its bytes, or when they are empty its file.
struct OpenedArchive {
  ArchivePtr a{archive_read_new()};
  std::unique_ptr<RegularFile> file;
  bool opened = false;
};

void OpenArchive(const SourceFile& f, OpenedArchive& o) {
  archive_read_support_filter_all(o.a.get());
  archive_read_support_format_zip(o.a.get());
  archive_read_support_format_tar(o.a.get());
  if (!f.bytes.empty()) {
    o.opened = archive_read_open_memory(o.a.get(), f.bytes.data(), f.bytes.size()) == ARCHIVE_OK;
    return;
  }
  o.file = std::make_unique<RegularFile>(f.path);
  o.opened = o.file->fd() >= 0 && archive_read_open_fd(o.a.get(), o.file->fd(), 64 * 1024) == ARCHIVE_OK;
}

}  // namespace

std::string RecordingFormat(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string ext = Extension(name);
  if (ext == "fit" || ext == "tcx" || ext == "gpx") return ext;
  if (StartsWith(bytes, ".FIT", 8)) return "fit";
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), std::min<size_t>(bytes.size(), 4096));
  if (text.find("<TrainingCenterDatabase") != std::string_view::npos) return "tcx";
  if (text.find("<gpx") != std::string_view::npos) return "gpx";
  return {};
}

Sources::Sources(std::vector<std::string> paths) {
  for (const std::string& p : paths) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) Walk(p, fs::weakly_canonical(p, ec), files_);
    else files_.push_back({p, true, false});  // a pipe named is told as not a file, unopened
  }
  known_ = files_.size();
}

void Sources::ForEach(const Visitor& visit) {
  for (const Entry& e : files_) {
    budget_ = std::make_shared<std::atomic<long long>>(kLargestArchive);
    SourceFile f;
    f.named = e.named;
    f.path = e.path;
    f.fileName = services::BaseName(f.path);
    if (e.linkOut) {
      f.kind = SourceFile::Kind::kOther;
      visit(f);
      continue;
    }
    if (IsRegularFile(f.path) && StreamedArchive(f.path)) {
      ReadArchive(f, 1, visit);
      continue;
    }
    if (auto bytes = LoadFile(f.path, f.error)) {
      f.bytes = std::move(*bytes);
      Visit(f, 0, visit);
    } else {
      f.kind = SourceFile::Kind::kFailed;
      visit(f);
    }
  }
}

bool UnpackRecording(SourceFile& f) {
  if (!f.gzipped) return true;
  f.gzipped = false;
  if (Gunzip(f.bytes, f.error, *f.budget)) return true;
  f.kind = SourceFile::Kind::kFailed;
  f.bytes = {};
  return false;
}

void Sources::Visit(SourceFile& f, int depth, const Visitor& visit) {
  // A recording by its name ("1234.fit.gz") is unpacked where it is decoded, on any core.
  if (IsGzip(f.bytes) && Extension(f.fileName) == "gz") {
    const std::string inner = f.fileName.substr(0, f.fileName.size() - 3);
    const std::string ext = Extension(inner);
    if (ext == "fit" || ext == "tcx" || ext == "gpx") {
      f.fileName = inner;
      f.format = ext;
      f.kind = SourceFile::Kind::kRecording;
      f.gzipped = true;
      f.budget = budget_;
      visit(f);
      return;
    }
  }
  // A gzip file is its content under its name without ".gz".
  for (int unwrapped = 0; IsGzip(f.bytes); ++unwrapped) {
    if (unwrapped == kDeepestArchive || !Gunzip(f.bytes, f.error, *budget_)) {
      if (f.error.empty()) f.error = "gzip inside gzip too deep";
      f.kind = SourceFile::Kind::kFailed;
      visit(f);
      return;
    }
    if (Extension(f.fileName) == "gz") f.fileName.resize(f.fileName.size() - 3);
    else if (Extension(f.fileName) == "tgz") f.fileName.resize(f.fileName.size() - 4), f.fileName += ".tar";
  }
  if (IsArchive(f.bytes)) {
    if (depth == kDeepestArchive) {
      f.kind = SourceFile::Kind::kFailed;
      f.error = "archives inside archives too deep";
      visit(f);
      return;
    }
    ReadArchive(f, depth + 1, visit);
    return;
  }
  f.format = RecordingFormat(f.fileName, f.bytes);
  if (!f.format.empty()) f.kind = SourceFile::Kind::kRecording;
  else if (f.named) {
    f.kind = SourceFile::Kind::kFailed;
    f.error = "not a recording this log reads (FIT, TCX or GPX) nor an archive of them";
  } else {
    f.kind = SourceFile::Kind::kOther;
  }
  visit(f);
}

namespace {

// What an archive holds, from a first pass over its names: how many files (its list of
// activities not counted), that list, and whether it can be read at all.
struct Survey {
  size_t files = 0;
  ActivityList list;
  std::string error;  // not even one file could be reached
};

Survey SurveyOf(const SourceFile& f) {
  Survey s;
  OpenedArchive o;
  OpenArchive(f, o);
  archive* a = o.a.get();
  archive_entry* e = nullptr;
  int r = o.opened ? ARCHIVE_OK : ARCHIVE_FATAL;
  while (r == ARCHIVE_OK && (r = archive_read_next_header(a, &e)) == ARCHIVE_OK) {
    if (archive_entry_filetype(e) != AE_IFREG) continue;
    const std::string name = archive_entry_pathname(e) ? archive_entry_pathname(e) : "";
    if (services::Lower(services::BaseName(name)) != "activities.csv") ++s.files;  // the list is no file to import
    else if (s.list.empty()) {
      std::vector<uint8_t> csv;
      std::string ignored;
      std::atomic<long long> budget = kLargestMember;
      if (ReadEntryData(a, csv, ignored, budget))
        s.list = ActivityList::Parse(std::string_view(reinterpret_cast<const char*>(csv.data()), csv.size()));
    }
  }
  if (r != ARCHIVE_EOF && s.files == 0)
    s.error = o.file && o.file->fd() < 0 ? o.file->error() : "damaged: " + ArchiveError(a, "not a whole archive");
  return s;
}

}  // namespace

void Sources::ReadArchive(SourceFile& f, int depth, const Visitor& visit) {
  const Survey survey = SurveyOf(f);
  if (!survey.error.empty()) {
    f.kind = SourceFile::Kind::kFailed;
    f.error = survey.error;
    visit(f);
    return;
  }
  const size_t count = survey.files;
  const ActivityList& list = survey.list;
  known_ += count;
  --known_;  // the archive itself stands for its files now
  OpenedArchive o;
  OpenArchive(f, o);
  archive* a = o.a.get();
  archive_entry* e = nullptr;
  size_t seen = 0;
  std::set<std::string> paths;
  int r = o.opened ? ARCHIVE_OK : ARCHIVE_FATAL;
  while (r == ARCHIVE_OK && (r = archive_read_next_header(a, &e)) == ARCHIVE_OK) {
    if (archive_entry_filetype(e) != AE_IFREG) continue;
    SourceFile m;
    m.innerPath = archive_entry_pathname(e) ? archive_entry_pathname(e) : "";
    m.path = f.path + "/" + m.innerPath;
    m.fileName = services::BaseName(m.innerPath);
    m.list = list.empty() ? f.list : &list;
    if (services::Lower(m.fileName) == "activities.csv") continue;  // read already, as the archive's list
    ++seen;
    paths.insert(m.innerPath);
    if (ReadEntryData(a, m.bytes, m.error, *budget_)) {
      Visit(m, depth, visit);
    } else {
      m.kind = SourceFile::Kind::kFailed;
      visit(m);
    }
  }
  // The list's entries that gave no ride: their files missing, or none (entered by hand).
  if (!list.empty() && r == ARCHIVE_EOF) {
    auto tell = [&](const ListedActivity& a, const std::string& why) {
      SourceFile x;
      x.kind = SourceFile::Kind::kListedOnly;
      x.path = f.path;
      x.error = "activity " + a.id + (a.name.empty() ? "" : " \"" + a.name + "\"") +
                (a.date.empty() ? "" : " of " + a.date) + ": " + why;
      visit(x);
    };
    for (const ListedActivity& a : list.Unmatched(paths)) tell(a, "listed, its file " + a.file + " not in the archive");
    for (const ListedActivity& a : list.WithoutFile()) tell(a, "listed without a file (entered by hand)");
  }
  if (r != ARCHIVE_EOF) {
    // The rest of the archive cannot be reached: its files are named as one failure.
    SourceFile rest;
    rest.path = f.path;
    rest.kind = SourceFile::Kind::kFailed;
    rest.error = "damaged after its " + std::to_string(seen) + " readable files: " +
                 ArchiveError(a, "cannot be read on");
    if (count > seen) known_ -= count - seen - 1;  // one failure stands for them
    visit(rest);
  }
}

}  // namespace rideimport
