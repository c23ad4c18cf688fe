#include "records/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "records/mapped_records.h"
#include "services/errortrap.h"
#include "services/files.h"

namespace records {
namespace {

std::string ShownName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Reads n bytes at offset at; fewer only at the end of the file. The errno value, or 0.
int ReadFully(int fd, uint8_t* out, size_t n, off_t at, size_t& got) {
  got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, out + got, n - got, at + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return errno;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return 0;
}

}  // namespace

FileView::FileView(std::vector<uint8_t> bytes, int recordLength, std::string name)
    : name_(std::move(name)), length_(std::max(recordLength, 1)) {
  const long whole = static_cast<long>(bytes.size() / static_cast<size_t>(length_));
  count_ = std::min(whole, kMaxRecordNumber);
  beyond_ = whole - count_;
  partial_ = static_cast<long>(bytes.size() % static_cast<size_t>(length_));
  auto copy = std::make_shared_for_overwrite<uint8_t[]>(bytes.size() + 1);
  std::copy(bytes.begin(), bytes.end(), copy.get());
  bytes_ = std::move(copy);
}

bool FileView::CutShort() const { return MappingWasCut(bytes_.get()); }

RecordView FileView::Record(long n) const {
  if (n < 1 || n > count_) return {};
  return RecordView(std::span<const uint8_t>(bytes_.get() + static_cast<size_t>(n - 1) * static_cast<size_t>(length_),
                                             static_cast<size_t>(length_)));
}

RecordFile::~RecordFile() { Close(); }

RecordFile::RecordFile(RecordFile&& o) noexcept = default;

RecordFile& RecordFile::operator=(RecordFile&& o) noexcept {
  if (this != &o) {
    Close();  // pushed to the disk first, as at the end
    fd_ = std::move(o.fd_);
    length_ = o.length_;
    readOnly_ = o.readOnly_;
    faults_ = o.faults_;
    path_ = std::move(o.path_);
  }
  return *this;
}

namespace {

// A file refused for its permissions that may not even be read is not merely read-only.
std::string Unreadable(const std::string& path, int err) {
  if ((err == EACCES || err == EPERM) && ::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), R_OK) != 0)
    return "cannot be read: no permission";
  return {};
}

}  // namespace

bool RecordFile::Retry(int err) const {
  return faults_ == Faults::kTrap &&
         services::TrapError(services::ErrorNumberFromErrno(err), path_, Unreadable(path_, err));
}

services::Failure RecordFile::Fault(int err, std::string_view doing) const {
  if (err == ENOENT) return services::Fail(ShownName(path_) + " is missing", services::kFileNotFoundError);
  if (const std::string why = Unreadable(path_, err); !why.empty())
    return services::Fail(ShownName(path_) + " " + why, services::ErrorNumberFromErrno(err));
  return services::Fail(ShownName(path_) + " cannot be " + std::string(doing) + ": " + std::strerror(err),
                        services::ErrorNumberFromErrno(err));
}

services::Result<void> RecordFile::Open(std::string_view name, int recordLength, bool readOnly, Faults faults) {
  Close();
  path_ = services::ResolveDosName(name);
  faults_ = faults;
  if (recordLength <= 0) return services::Fail(ShownName(path_) + " has no record length");
  length_ = recordLength;
  readOnly_ = readOnly;
  const int flags = (readOnly ? O_RDONLY : O_RDWR | O_CREAT) | O_CLOEXEC;
  for (;;) {
    fd_.Reset(::open(path_.c_str(), flags, 0644));
    if (fd_.IsOpen()) return {};
    const int err = errno;
    if (!Retry(err)) return Fault(err, "opened");
  }
}

void RecordFile::Close() {
  // A file only read has nothing to push to the disk.
  if (fd_.IsOpen() && !readOnly_) ::fsync(fd_.Get());
  fd_.Reset();
}

long RecordFile::Count() const {
  struct stat st;
  if (!fd_.IsOpen() || ::fstat(fd_.Get(), &st) != 0) return 0;
  return static_cast<long>(st.st_size / length_);
}

long RecordFile::PartialBytes() const {
  struct stat st;
  if (!fd_.IsOpen() || ::fstat(fd_.Get(), &st) != 0) return 0;
  return static_cast<long>(st.st_size % length_);
}

services::Result<void> RecordFile::Read(long n, std::span<uint8_t> out) const { return ReadMany(n, 1, out); }

services::Result<void> RecordFile::ReadMany(long first, long count, std::span<uint8_t> out) const {
  if (!fd_.IsOpen()) return services::Fail(ShownName(path_) + " is not open");
  if (first < 1 || count < 0) return services::Fail(ShownName(path_) + " has no record " + std::to_string(first));
  const size_t want = std::min(static_cast<size_t>(count) * static_cast<size_t>(length_), out.size());
  std::fill(out.begin(), out.begin() + static_cast<long>(want), 0);
  const off_t at = static_cast<off_t>(first - 1) * length_;
  for (;;) {
    size_t got = 0;
    const int err = ReadFully(fd_.Get(), out.data(), want, at, got);
    if (err == 0) return {};
    if (!Retry(err)) return Fault(err, "read");
  }
}

services::Result<FileView> RecordFile::ReadAll() const {
  if (!fd_.IsOpen()) return services::Fail(ShownName(path_) + " is not open");
  FileView view;
  view.name_ = ShownName(path_);
  view.length_ = length_;
  for (;;) {
    struct stat st;
    int err = ::fstat(fd_.Get(), &st) == 0 ? 0 : errno;
    if (err == 0) {
      const long whole = static_cast<long>(st.st_size / length_);
      const long usable = std::min(whole, kMaxRecordNumber);
      const size_t want = static_cast<size_t>(usable) * static_cast<size_t>(length_);
      size_t got = want;
      if (auto mapped = MapRecordBytes(fd_.Get(), want)) {
        view.bytes_ = std::move(mapped);
      } else {
        auto bytes = std::make_shared_for_overwrite<uint8_t[]>(want + 1);
        err = ReadFully(fd_.Get(), bytes.get(), want, 0, got);
        view.bytes_ = std::move(bytes);
      }
      if (err == 0) {
        // A file cut while it was read holds what was read.
        view.count_ = static_cast<long>(got / static_cast<size_t>(length_));
        view.beyond_ = whole - usable;
        view.partial_ = static_cast<long>(st.st_size % length_);
        return view;
      }
    }
    if (!Retry(err)) return Fault(err, "read");
  }
}

services::Result<void> RecordFile::Write(long n, std::span<const uint8_t> record) {
  const std::string name = ShownName(path_);
  if (!fd_.IsOpen()) return services::Fail(name + " is not open");
  if (readOnly_) return services::Fail(name + " is open only for reading");
  if (n < 1 || n > kMaxRecordNumber)
    return services::Fail(name + " cannot take record " + std::to_string(n) + ": record numbers run from 1 to " +
                          std::to_string(kMaxRecordNumber));
  const long count = Count();
  if (n > count + 1) return services::Fail(name + " has no record " + std::to_string(n - 1) + " to follow");
  if (n > count && PartialBytes() > 0)
    return services::Fail(name + " cannot take a new record: it ends in part of a record");
  const size_t len = std::min(record.size(), static_cast<size_t>(length_));
  const off_t at = static_cast<off_t>(n - 1) * length_;
  for (;;) {
    struct stat st;
    const off_t oldSize = ::fstat(fd_.Get(), &st) == 0 ? st.st_size : -1;
    if (services::WriteAll(fd_.Get(), record.data(), len, at)) return {};
    int err = errno;  // the trap and the message say it with the file's name
    // An append that failed half-way must not leave a partial record behind. The write's
    // own error is the one reported, even when the cut fails too.
    if (oldSize >= 0 && at >= oldSize && ::ftruncate(fd_.Get(), oldSize) != 0 && err == 0) err = errno;
    if (!Retry(err)) return Fault(err, "written");
  }
}

services::Result<std::string> RecordFile::SetAsideUnfinished() {
  const long tail = PartialBytes();
  if (!fd_.IsOpen() || readOnly_ || tail <= 0) return std::string();
  const off_t whole = static_cast<off_t>(Count()) * length_;
  std::vector<uint8_t> bytes(static_cast<size_t>(tail));
  size_t got = 0;
  if (const int err = ReadFully(fd_.Get(), bytes.data(), bytes.size(), whole, got); err != 0)
    return Fault(err, "read");
  bytes.resize(got);
  // Beside the record file, under a name of its own that no other file has: RIDE.UNF, then
  // RIDE.UN1 to RIDE.UN9. Made fresh, never through a link.
  const std::filesystem::path path(path_);
  const std::string stem = path.stem().string();
  const std::filesystem::path folder = path.parent_path();
  int side = -1;
  std::string sideName;
  for (int i = 0; i <= 9 && side < 0; ++i) {
    sideName = stem + (i == 0 ? ".UNF" : ".UN" + std::to_string(i));
    side = ::open((folder / sideName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (side < 0 && errno != EEXIST) break;
  }
  if (side < 0)
    return services::Fail(ShownName(path_) + " ends in part of a record that cannot be set aside: " +
                          std::strerror(errno == EEXIST ? EEXIST : errno));
  // The bytes are safe in their own file before the record file lets them go.
  bool kept = services::WriteAll(side, bytes.data(), bytes.size(), 0).ok() && ::fsync(side) == 0;
  const int err = kept ? 0 : errno;
  if (::close(side) != 0 && kept) kept = false;
  if (!kept) {
    ::unlink((folder / sideName).c_str());
    return services::Fail(ShownName(path_) + " ends in part of a record that cannot be set aside: " +
                          std::strerror(err ? err : EIO));
  }
  if (::ftruncate(fd_.Get(), whole) != 0 || ::fsync(fd_.Get()) != 0) return Fault(errno, "cut back to its whole records");
  return sideName;
}

services::Result<long> RecordFile::Append(std::span<const uint8_t> record) {
  const long n = Count() + 1;
  if (auto written = Write(n, record); !written) return written.failure();
  return n;
}

services::Result<void> RecordFile::Flush() {
  if (!fd_.IsOpen()) return {};
  for (;;) {
    if (::fsync(fd_.Get()) == 0 || errno == EINVAL) return {};
    const int err = errno;
    if (!Retry(err)) return Fault(err, "written to the disk");
  }
}

std::string LeftOutNote(std::string_view file, long beyond, std::string_view of) {
  if (beyond <= 0) return {};
  return std::string(file) + ": " + std::to_string(beyond) +
         (beyond == 1 ? " record past the first 32,767 is" : " records past the first 32,767 are") + " left out of " +
         std::string(of) + ".";
}

long RecordsBeyondLimit(std::string_view name, int recordLength) {
  if (recordLength <= 0) return 0;
  return std::max(0L, services::FileSize(name).value_or(0) / recordLength - kMaxRecordNumber);
}

services::Result<FileView> ReadWholeFile(std::string_view name, int recordLength) {
  RecordFile file;
  if (auto opened = file.Open(name, recordLength, /*readOnly=*/true, Faults::kReturn); !opened)
    return opened.failure();
  return file.ReadAll();
}

}  // namespace records
