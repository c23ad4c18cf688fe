#include "services/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include "services/errortrap.h"
#include "services/own_file.h"
#include "services/text.h"

namespace services {

// Looks at the mode bits alone, not at who asks: 0444 and 0555 are read-only, while 0644 and even
// 0020 are not.
bool ReadOnlyMode(const struct stat& st) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

namespace {

// "a/b.csv" gives "a", "/b.csv" gives "/" and a bare "b.csv" gives ".".
std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The current folder adds no prefix, so names in messages stay as short as the rider would type
// them.
std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Whether a name is of one of a logbook's kinds of file.
bool OwnKind(std::string_view name) {
  const std::string upper = Upper(name);
  if (upper == "VLGRPH.DAT") return false;  // chart data: compiled anew each time
  // Only the last extension counts: LOG.DAT.TXT is judged as .TXT and is not a logbook kind.
  const size_t dot = upper.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string_view ext = std::string_view(upper).substr(dot);
  for (const char* own : {".DAT", ".NDX", ".FRM", ".VLL", ".GFN", ".RPT", ".SCR", ".DTA", ".LCK"})
    if (ext == own) return true;
  return false;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Reads the whole listing because the name may be spelled in any case; a folder that cannot be
// read counts as not holding it.
bool FolderHolds(const std::string& folder, const char* name) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return false;
  bool found = false;
  while (const dirent* e = ::readdir(d))
    if (::strcasecmp(e->d_name, name) == 0) found = true;
  ::closedir(d);
  return found;
}

// A folder the output might lie in, as the rider would name it ("" for the current one).
struct Folder {
  std::string path;
  std::string shown;
  bool current = false;
};

// The folders whose logbook files the target is compared with, each once.
std::vector<Folder> CandidateFolders(const std::string& given, const std::string& real) {
  // The current folder comes first, so when the output's folder is the same one under another
  // path, the later entry is dropped and the file is still shown by its bare name.
  std::vector<Folder> all = {{".", "", true}, {ParentOf(given), ParentOf(given)}};
  if (!real.empty()) all.push_back({ParentOf(real), ParentOf(real)});
  std::vector<Folder> out;
  std::vector<struct stat> seen;
  for (Folder& f : all) {
    struct stat st;
    // A folder that cannot be examined is passed over, not treated as an error.
    if (::stat(f.path.c_str(), &st) != 0) continue;
    bool dup = false;
    for (const struct stat& s : seen) dup = dup || SameFile(s, st);
    if (dup) continue;
    if (!out.empty() && SameFile(st, seen.front())) f.current = true;
    seen.push_back(st);
    out.push_back(f);
  }
  return out;
}

bool IsLogbook(const Folder& f) { return f.current || FolderHolds(f.path, "VLTRLIB.VLL"); }

// The logbook file (as the rider would name it) that is the same file as target, if any.
std::optional<std::string> LogbookFileLike(const struct stat& target, const std::vector<Folder>& folders) {
  for (const Folder& f : folders) {
    if (!IsLogbook(f)) continue;
    DIR* d = ::opendir(f.path.c_str());
    if (!d) continue;
    std::optional<std::string> found;
    while (const dirent* e = ::readdir(d)) {
      if (!OwnKind(e->d_name)) continue;
      struct stat st;
      // Flag 0 follows symbolic links, so a logbook entry that is itself a link is compared by the
      // file it leads to.
      if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && SameFile(st, target)) {
        found = Joined(f.shown, e->d_name);
        break;
      }
    }
    ::closedir(d);
    if (found) return found;
  }
  return std::nullopt;
}

Failure Refusal(const std::string& given, const std::string& file) {
  const size_t slash = file.rfind('/');
  // Another logbook's file is named with its folder, this one's by its name alone.
  const std::string whose = slash == std::string::npos ? "the logbook's " + file
                                                       : file.substr(slash + 1) + " of the logbook in " + file.substr(0, slash);
  // The same name in another case is called the logbook's own file; a different name "leads to"
  // it. A link out.csv to LOG.DAT here gives "out.csv leads to the logbook's LOG.DAT".
  if (::strcasecmp(given.c_str(), file.c_str()) == 0)
    return Fail(given + (slash == std::string::npos ? " is one of the logbook's own files"
                                                    : " is a file of the logbook in " + file.substr(0, slash)) +
                ": choose another name for the output");
  return Fail(given + " leads to " + whose + ": choose another name for the output");
}

// Where a path that does not exist yet would be made: its symbolic links followed.
std::string WouldBeMade(const std::string& path) {
  std::string p = path;
  // The limit ends a ring of links that point at each other.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return p;
    const std::string link(buf, static_cast<size_t>(n));
    // A relative link counts from the folder of the link, not from the current one: out/a linked
    // to b.csv becomes out/b.csv.
    p = link[0] == '/' ? link : Joined(ParentOf(p), link);
  }
  return p;
}

std::string RealPath(const std::string& path) {
  char* r = ::realpath(path.c_str(), nullptr);
  if (!r) return path;
  std::string out = r;
  std::free(r);
  return out;
}

// The check once the target is open (or known): the same file as a logbook's is refused.
Result<void> CheckStat(const std::string& given, const struct stat& st) {
  if (auto file = LogbookFileLike(st, CandidateFolders(given, RealPath(given))))
    return Refusal(given, *file);
  return {};
}

// Opens a file that exists and is not a regular file (a device, a pipe) for writing.
int OpenDirect(const std::string& path, int extra) {
  // Non-blocking only for the open itself, so a pipe without a reader cannot hang us.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extra, 0666);
  if (fd >= 0) {
    // Later writes must wait when a pipe is full; left non-blocking, they would fail with EAGAIN.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  return fd;
}

Failure OpenFailure(const std::string& given, int err) {
  if (err == EACCES || err == EPERM || err == EROFS)
    return Fail(given + " is read-only: choose another file for the output", ErrorNumberFromErrno(err));
  return Fail(given + " cannot be written: " + std::strerror(err), ErrorNumberFromErrno(err));
}

}  // namespace

Result<void> CheckOutputTarget(std::string_view pathView) {
  const std::string path(pathView);
  if (path.empty()) return Fail("No file is named for the output");
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return CheckStat(path, st);
  if (errno != ENOENT) return {};  // the open says what is wrong
  // Not there yet: it would be made under its name, so the name and its folder decide.
  const std::string made = WouldBeMade(path);
  // With no inode to compare, the kind decides: in the current folder a new X.DAT is refused and a
  // new X.CSV passes.
  if (!OwnKind(BaseOf(made))) return {};
  const std::string folder = ParentOf(made);
  struct stat here, there;
  const bool current = ::stat(".", &here) == 0 && ::stat(folder.c_str(), &there) == 0 &&
                       SameFile(here, there);
  if (IsLogbook({folder, current ? "" : folder, current}))
    return Refusal(path, current ? BaseOf(made) : made);
  return {};
}

Result<OutputFile> OutputFile::Open(std::string_view pathView, OutputMode mode,
                                    Durability durability) {
  const std::string path(pathView);
  if (auto ok = CheckOutputTarget(path); !ok) return ok.failure();
  OutputFile out;
  out.shown_ = path;
  out.sync_ = durability == Durability::kSynced;
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode))
    return Fail(path + " is a folder: choose a file for the output");
  if (exists && S_ISREG(st.st_mode) && ReadOnlyMode(st)) return OpenFailure(path, EACCES);

  if (mode == OutputMode::kAppend || (exists && !S_ISREG(st.st_mode))) {
    out.fd_.Reset(OpenDirect(path, mode == OutputMode::kAppend ? O_APPEND | O_CREAT : 0));
    if (!out.fd_.IsOpen()) return OpenFailure(path, errno);
    // What was opened is checked again: the name may have changed under us.
    struct stat opened;
    if (::fstat(out.fd_.Get(), &opened) == 0) {
      if (auto ok = CheckStat(path, opened); !ok) return ok.failure();
      // A file added to is plainly an output: a second name or a mount could lead into a
      // record file of some other logbook, which no look at the folders here can find.
      if (S_ISREG(opened.st_mode)) {
        if (auto own = CheckOwnFile(out.fd_.Get(), path); !own)
          return Fail(own.message() + ": choose another file for the output");
        out.keep_ = opened.st_size;
      }
    }
    return out;
  }

  out.target_ = exists ? RealPath(path) : WouldBeMade(path);
  const std::string folder = ParentOf(out.target_);
  auto temp = MakeTemporaryFile(folder, BaseOf(out.target_), out.temp_);
  if (!temp) return OpenFailure(path, errno);
  out.fd_.Reset(*temp);
  out.kept_ = exists ? Kept::kOldFile : Kept::kNothing;
  if (exists) (void)::fchmod(out.fd_.Get(), st.st_mode & 07777);
  return out;
}

OutputFile::~OutputFile() { Abandon(); }

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::move(other.fd_)), error_(other.error_), kept_(other.kept_), sync_(other.sync_), keep_(other.keep_),
      shown_(std::move(other.shown_)), target_(std::move(other.target_)),
      temp_(std::exchange(other.temp_, {})) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Abandon();  // an output never finished here is dropped first
    fd_ = std::move(other.fd_);
    error_ = other.error_;
    kept_ = other.kept_;
    sync_ = other.sync_;
    keep_ = other.keep_;
    shown_ = std::move(other.shown_);
    target_ = std::move(other.target_);
    temp_ = std::exchange(other.temp_, {});
  }
  return *this;
}

// Keeps the first error, with EIO standing in for 0, and removes the temporary file before
// composing the message. The addition about the old file comes from kept_, so a direct output,
// which may be partly written, gets none.
Result<void> OutputFile::Failed(int err) {
  if (error_ == 0) error_ = err ? err : EIO;
  Abandon();
  std::string message = shown_ + " cannot be written: " + std::strerror(error_);
  if (kept_ == Kept::kOldFile) message += " (the old file is kept)";
  if (kept_ == Kept::kNothing) message += " (nothing was written)";
  return Fail(message, ErrorNumberFromErrno(error_));
}

Result<void> OutputFile::Write(std::string_view bytes) {
  if (error_ != 0 || !fd_.IsOpen()) return Failed(error_ ? error_ : EBADF);
  const char* data = bytes.data();
  size_t n = bytes.size();
  while (n > 0) {
    const ssize_t w = ::write(fd_.Get(), data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return Failed(w < 0 ? errno : ENOSPC);
    data += w;
    n -= static_cast<size_t>(w);
  }
  return {};
}

Result<void> OutputFile::Finish() {
  if (error_ != 0 || !fd_.IsOpen()) return Failed(error_ ? error_ : EBADF);
  if (temp_.empty()) {
    keep_ = -1;
    if (const int err = fd_.Close(); err != 0) return Failed(err);
    return {};
  }
  if (sync_ && ::fdatasync(fd_.Get()) != 0) return Failed(errno);
  if (const int err = fd_.Close(); err != 0) return Failed(err);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return Failed(errno);
  temp_.clear();
  if (!sync_) return {};
  // The new name is pushed to the disk too, so a crash finds the new file or the old one.
  const int dir = ::open(ParentOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return {};
}

void OutputFile::Abandon() {
  // An addition never finished is taken back: the file ends where it ended before.
  if (fd_.IsOpen() && keep_ >= 0 && ::ftruncate(fd_.Get(), keep_) != 0 && error_ == 0) error_ = errno;
  keep_ = -1;
  fd_.Reset();
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  target_.clear();
}

OwnedFd OutputFile::Release() {
  if (!temp_.empty()) return {};
  keep_ = -1;
  return std::move(fd_);
}

Result<void> ReplaceFile(std::string_view path, std::string_view bytes, Durability durability) {
  auto out = OutputFile::Open(path, OutputMode::kReplace, durability);
  if (!out) return out.failure();
  // A failed write has already removed the temporary file, so returning is enough.
  if (auto ok = out->Write(bytes); !ok) return ok;
  return out->Finish();
}

}  // namespace services
