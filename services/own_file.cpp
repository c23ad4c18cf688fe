#include "services/own_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace services {
namespace {

std::string FreshSuffix() {
  unsigned char bytes[6];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    const unsigned long mix = static_cast<unsigned long>(::getpid()) * 2654435761u ^
                              static_cast<unsigned long>(std::time(nullptr)) ^
                              static_cast<unsigned long>(std::clock());
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(mix >> (8 * i));
  }
  static const char hex[] = "0123456789abcdef";
  std::string s;
  for (unsigned char b : bytes) s += {hex[b >> 4], hex[b & 15]};
  return s;
}

// A bind mount shows another file under this name: the kernel marks it a mount root.
bool MountedOver(int fd) {
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &sx) != 0) return false;
  return (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

}  // namespace

Result<void> CheckOwnFile(int fd, std::string_view nameView) {
  const std::string name(nameView);
  struct stat st;
  if (::fstat(fd, &st) != 0) return Fail(name + " cannot be examined: " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Fail(name + " is not a plain file");
  if (st.st_nlink > 1)
    return Fail(name + " is a second name of another file");
  if (MountedOver(fd)) return Fail(name + " has another file mounted over it");
  return {};
}

Result<int> MakeTemporaryFile(std::string_view folder, std::string_view name, std::string& temp) {
  std::string prefix;
  if (!folder.empty() && folder != ".") prefix = std::string(folder) + (folder.back() == '/' ? "" : "/");
  for (int tries = 0;; ++tries) {
    temp = prefix + "." + std::string(name) + "." + FreshSuffix() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST || tries >= 100) {
      const int err = errno;
      temp.clear();
      errno = err;
      return Fail(std::string(name) + " cannot be written: " + std::strerror(err));
    }
  }
}

}  // namespace services
