#include "services/logbook_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "services/errortrap.h"
#include "services/own_file.h"
#include "services/text.h"

namespace services {
namespace {

struct LockState {
  int fd = -1;
  LogbookAccess access = LogbookAccess::kNone;
  std::vector<std::string> leftChanging;  // found at start: left by a writer that died
  std::vector<std::string> changing;      // marked by this writer and not yet settled
};

LockState& State() {
  static LockState state;
  return state;
}

constexpr const char* kChangingTag = "CHANGING ";

std::string ProcessName(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name.empty() ? "another program" : name;
}

std::vector<std::string> ReadMarks(int fd) {
  std::string text;
  char buf[4096];
  for (off_t at = 0;;) {
    ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    at += n;
    if (text.size() > 1 << 20) break;  // a lock file is small; never read a huge one whole
  }
  std::vector<std::string> marks;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    if (line.starts_with(kChangingTag)) marks.push_back(Upper(line.substr(std::strlen(kChangingTag))));
    start = end + 1;
  }
  return marks;
}

// The room the marks are written into, kept by a writer from the moment it takes the lock:
// a mark then overwrites bytes the file already has, and a full disk cannot keep it out.
constexpr off_t kMarkRoom = 4096;

int ReserveMarkRoom(int fd) {
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size >= kMarkRoom) return 0;
  return ::posix_fallocate(fd, 0, kMarkRoom);
}

// Rewrites the marks: the ones found at start that are not settled yet, and this writer's own.
// 0, or the errno of the failure.
int WriteMarks() {
  LockState& st = State();
  std::vector<std::string> all = st.leftChanging;
  for (const std::string& f : st.changing)
    if (std::find(all.begin(), all.end(), f) == all.end()) all.push_back(f);
  std::string text = "vltr logbook lock\n";
  for (const std::string& f : all) text += kChangingTag + f + "\n";
  // Blank lines fill the reserved room, so the length stays and no new space is needed.
  if (text.size() < static_cast<size_t>(kMarkRoom)) text.resize(static_cast<size_t>(kMarkRoom), '\n');
  // One write from the start, then the length: a mark never reads half.
  const ssize_t n = ::pwrite(st.fd, text.data(), text.size(), 0);
  if (n != static_cast<ssize_t>(text.size())) return n < 0 ? errno : ENOSPC;
  if (::ftruncate(st.fd, static_cast<off_t>(text.size())) != 0) return errno;
  if (::fdatasync(st.fd) != 0) return errno;
  return 0;
}

}  // namespace

namespace {

// Who holds the lock in a way that keeps `type` out, as the rider knows it.
std::string Holder(int fd, short type) {
  struct flock who {};
  who.l_type = type;
  who.l_whence = SEEK_SET;
  who.l_len = 1;
  if (::fcntl(fd, F_GETLK, &who) == 0 && who.l_type != F_UNLCK)
    return ProcessName(who.l_pid) + " (process " + std::to_string(who.l_pid) + ")";
  return "another program";
}

bool SetLock(int fd, short type) {
  struct flock lk {};
  lk.l_type = type;
  lk.l_whence = SEEK_SET;
  lk.l_start = 0;
  lk.l_len = 1;
  return ::fcntl(fd, F_SETLK, &lk) == 0;
}

}  // namespace

namespace {

// A lock that is not the logbook's own file is left alone: its name is told, and how to
// make a new one.
Failure NotOwnLock(const std::string& path, const std::string& why) {
  return Fail(why + ", not the logbook's lock: remove " + path + " (a new one is made) and start again.");
}

}  // namespace

Result<void> TakeLogbookLock(LogbookAccess access, std::string_view program, std::string_view folder) {
  ReleaseLogbookLock();
  if (access == LogbookAccess::kNone) return {};
  const bool write = access == LogbookAccess::kWrite;
  const std::string path = folder.empty() || folder == "." ? std::string(kLockFileName)
                                                          : std::string(folder) + "/" + kLockFileName;
  // Opened for writing where it can be, also by a reader: vltrlog reads at its menu and
  // writes in a data-file session, and changes its lock on this descriptor without letting
  // it go (closing any descriptor of the file would end the lock).
  // Never through a link: the marks are written over the lock's bytes, and a lock that led
  // into a record file would empty it.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  int err = fd < 0 ? errno : 0;
  if (fd < 0 && !write && err != ELOOP) {
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // Missing and not to be made: the first reason is the one that counts.
    if (fd < 0 && errno != ENOENT) err = errno;
  }
  if (fd < 0) {
    // A reader in a logbook where no lock file can be made: no writer can make one either,
    // so there is nobody to wait for.
    if (!write && (err == EACCES || err == EPERM || err == EROFS)) return {};
    if (err == EACCES || err == EPERM || err == EROFS)
      return Fail("The logbook here is read-only: " + std::string(program) +
                  " cannot keep " + kLockFileName + " in it.");
    if (err == ELOOP) return NotOwnLock(path, kLockFileName + std::string(" is a symbolic link"));
    return Fail(std::string("Cannot open ") + kLockFileName + ": " + std::strerror(err) + ".");
  }
  if (auto own = CheckOwnFile(fd, kLockFileName); !own) {
    ::close(fd);
    return NotOwnLock(path, own.message());
  }
  if (!SetLock(fd, write ? F_WRLCK : F_RDLCK)) {
    const std::string holder = Holder(fd, write ? F_WRLCK : F_RDLCK);
    ::close(fd);
    if (write)
      return Fail("This logbook is in use by " + holder +
                  ". Only one program may change it at a time: finish there first.");
    return Fail("This logbook is being changed by " + holder +
                ". Reports, summaries, graphs and exports can run once it has finished there.");
  }
  if (write) (void)ReserveMarkRoom(fd);  // when it cannot, the first mark says so
  LockState& st = State();
  st.fd = fd;
  st.access = access;
  st.leftChanging = ReadMarks(fd);
  st.changing.clear();
  return {};
}

Result<void> ChangeLogbookAccess(LogbookAccess access, std::string_view program) {
  LockState& st = State();
  if (access == st.access) return {};
  if (st.fd < 0 || access == LogbookAccess::kNone) return TakeLogbookLock(access, program);
  if (access == LogbookAccess::kRead) {
    // Always granted: a shared lock in place of the exclusive one, with no moment between.
    (void)SetLock(st.fd, F_RDLCK);
    st.access = LogbookAccess::kRead;
    return {};
  }
  if (!SetLock(st.fd, F_WRLCK)) {
    if (errno == EBADF)
      return Fail("The logbook here is read-only: " + std::string(program) + " cannot change it.");
    return Fail(Holder(st.fd, F_WRLCK) +
                " reads this logbook: try again once it has ended.");
  }
  st.access = LogbookAccess::kWrite;
  (void)ReserveMarkRoom(st.fd);
  // A writer that ended badly since this program last wrote left its marks: they count.
  st.leftChanging = ReadMarks(st.fd);
  st.changing.clear();
  return {};
}

WriteAccess::WriteAccess(std::string_view program)
    : before_(HeldLogbookAccess()), result_(ChangeLogbookAccess(LogbookAccess::kWrite, program)) {}

WriteAccess::~WriteAccess() {
  if (result_ && before_ == LogbookAccess::kRead) (void)ChangeLogbookAccess(LogbookAccess::kRead, "");
}

void ReleaseLogbookLock() {
  LockState& st = State();
  if (st.fd >= 0) ::close(st.fd);
  st = LockState{};
}

LogbookAccess HeldLogbookAccess() { return State().access; }

Result<void> MarkFileChanging(std::string_view recordFile) {
  LockState& st = State();
  if (st.access != LogbookAccess::kWrite) return {};
  const std::string name = Upper(recordFile);
  if (std::find(st.changing.begin(), st.changing.end(), name) != st.changing.end()) return {};
  st.changing.push_back(name);
  if (const int err = WriteMarks(); err != 0) {
    st.changing.pop_back();
    return Fail(std::string(kLockFileName) + " cannot take the mark that " + std::string(recordFile) +
                    " is being changed (" + std::strerror(err) + ").",
                ErrorNumberFromErrno(err));
  }
  return {};
}

void MarkFileSettled(std::string_view recordFile) {
  LockState& st = State();
  if (st.access != LogbookAccess::kWrite) return;
  const std::string name = Upper(recordFile);
  auto drop = [&](std::vector<std::string>& v) {
    const auto n = v.size();
    v.erase(std::remove(v.begin(), v.end(), name), v.end());
    return v.size() != n;
  };
  const bool a = drop(st.changing);
  const bool b = drop(st.leftChanging);
  if (a || b) (void)WriteMarks();  // a mark left standing only costs a rebuild
}

bool FileLeftChanging(std::string_view recordFile) {
  const LockState& st = State();
  const std::string name = Upper(recordFile);
  return std::find(st.leftChanging.begin(), st.leftChanging.end(), name) != st.leftChanging.end();
}

}  // namespace services
