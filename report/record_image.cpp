/*
 * Loads a record file into one buffer in a single pass and then serves it from memory. Read sizes
 * the buffer from the file's length, fills it until it is full or the file ends, and sets the
 * count from the bytes that arrived. Failures come back as a message starting with the name the
 * caller gave.
 */
#include "report/record_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "services/files.h"

namespace report {

services::Result<RecordImage> RecordImage::Read(std::string_view name, int recordLength) {
  RecordImage image;
  image.length_ = recordLength;
  if (recordLength <= 0) return services::Fail(std::string(name) + " has no record layout.");
  const std::string path = services::ResolveDosName(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // The length is already set, so the empty image still reports its record length.
    if (errno == ENOENT) return image;
    return services::Fail(std::string(name) + " cannot be read: " + std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Closing may change errno, so it is kept first for the message.
    const int err = errno;
    ::close(fd);
    return services::Fail(std::string(name) + " cannot be read: " + std::strerror(err));
  }
  // The division drops a partial last record: 1000 bytes at 300 a record give 3 records, and the
  // last 100 bytes are not read.
  const long count = std::min<long>(st.st_size / recordLength, kMaxRecordNumber);
  image.bytes_.resize(static_cast<size_t>(count) * recordLength);
  size_t got = 0;
  int err = 0;
  while (got < image.bytes_.size()) {
    const ssize_t n = ::read(fd, image.bytes_.data() + got, image.bytes_.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (err != 0) return services::Fail(std::string(name) + " cannot be read: " + std::strerror(err));
  // A file that shrank while it was read keeps the records that arrived whole.
  image.count_ = static_cast<long>(got / recordLength);
  image.bytes_.resize(static_cast<size_t>(image.count_) * recordLength);
  return image;
}

}  // namespace report
