#include "services/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "services/files.h"

namespace services {
namespace {

// The errno of the first failure, 0 when every byte went out.
int WriteEvery(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t w = ::write(fd, bytes.data(), bytes.size());
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return w < 0 ? errno : ENOSPC;
    bytes.remove_prefix(static_cast<size_t>(w));
  }
  return 0;
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Failure WriteFailure(const std::string& path, int err, bool oldKept) {
  const std::string name = BaseOf(path);
  const std::string kept = oldKept ? "; the old one is kept." : ".";
  if (err == ENOSPC || err == EDQUOT)
    return Fail("The disk is full: " + name + " was not written" + kept, 61);
  return Fail(name + " was not written (" + std::strerror(err) + ")" + kept);
}

}  // namespace

Result<void> ReplaceFileAtomically(std::string_view name, std::string_view bytes) {
  const std::string path = ResolveDosName(name);
  struct stat st;
  const bool oldKept = ::lstat(path.c_str(), &st) == 0;
  std::string temporary = path + ".XXXXXX";
  // mkostemp creates with O_CREAT | O_EXCL: a name already there, link or not, is passed by.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return WriteFailure(path, errno, oldKept);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  // No fsync: what is replaced this way (summaries, chart data) is compiled again whenever
  // it is found missing or incomplete.
  int err = WriteEvery(fd, bytes);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temporary.c_str());
    return WriteFailure(path, err, oldKept);
  }
  return {};
}

}  // namespace services
