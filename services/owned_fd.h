#pragma once
// An open file descriptor with one owner: moved, never copied, and closed exactly once (by
// Close(), Reset() or the owner's end). Release() hands it on to whoever closes it next.
#include <cerrno>
#include <unistd.h>
#include <utility>

namespace services {

class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() { Reset(); }
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.Release()) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // The descriptor, no longer owned here; -1 when none.
  int Release() { return std::exchange(fd_, -1); }
  // Closes the one held (if any) and owns fd instead.
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes it: the errno of a close that failed, else 0. EINTR counts as closed (on Linux
  // the descriptor is gone either way, and a second close could reach another file).
  int Close() {
    if (fd_ < 0) return 0;
    const int fd = Release();
    return ::close(fd) != 0 && errno != EINTR ? errno : 0;
  }

 private:
  int fd_ = -1;
};

}  // namespace services
