#include "services/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "services/errortrap.h"
#include "services/own_file.h"
#include "services/text.h"

namespace services {
namespace {

void SplitPath(std::string_view name, std::string& dir, std::string& base) {
  size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) {
    dir.clear();
    base = std::string(name);
  } else {
    dir = std::string(name.substr(0, slash + 1));
    base = std::string(name.substr(slash + 1));
  }
}

// Why a file could not be opened for reading, in the trap's numbers.
Failure OpenFailure(std::string_view name, int err) {
  if (err == ENOENT || err == ENOTDIR) return Fail(std::string(name) + " is missing", kFileNotFoundError);
  return Fail(std::string(name) + " cannot be read: " + std::strerror(err), ErrorNumberFromErrno(err));
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Directory entries that are regular files, each with its name.
template <class F>
void ForEachFile(const std::string& dir, F&& f) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) continue;
    // The entry's own type answers for a plain file; a link or an unknown type is looked at.
    if (e->d_type != DT_REG && !IsRegularFile(dir + name)) continue;
    if (!f(name)) break;
  }
  ::closedir(d);
}

}  // namespace

Result<void> WriteAll(int fd, const uint8_t* data, size_t n, long at) {
  while (n > 0) {
    ssize_t w = at >= 0 ? ::pwrite(fd, data, n, at) : ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A terminal or pipe left non-blocking: wait until it takes more.
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, 100);
      continue;
    }
    if (w <= 0) {
      const int err = w < 0 ? errno : ENOSPC;
      Failure failure = Fail(std::strerror(err), ErrorNumberFromErrno(err));
      errno = err;
      return failure;
    }
    data += w;
    n -= static_cast<size_t>(w);
    if (at >= 0) at += w;
  }
  return {};
}

std::string ResolveDosName(std::string_view name) {
  std::string dir, base;
  SplitPath(name, dir, base);
  if (base.empty()) return std::string(name);
  if (IsRegularFile(dir + base)) return dir + base;
  std::string found;
  ForEachFile(dir, [&](const std::string& entry) {
    if (EqualNoCase(entry, base)) { found = entry; return false; }
    return true;
  });
  return found.empty() ? std::string(name) : dir + found;
}

std::optional<std::string> FolderNames::Find(std::string_view name) const {
  if (name.empty() || name.size() > 64) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    std::string path = ResolveDosName(name);
    if (IsRegularFile(path)) return path;
    return std::nullopt;
  }
  std::string exact(name);
  if (IsRegularFile(exact)) return exact;
  if (!names_) {
    names_.emplace();
    ForEachFile("", [&](const std::string& entry) {
      names_->push_back(entry);
      return true;
    });
  }
  for (const std::string& entry : *names_)
    // The entry is looked at again: it may have gone since the folder was read.
    if (EqualNoCase(entry, name) && IsRegularFile(entry)) return entry;
  return std::nullopt;
}

std::string FolderNames::Resolve(std::string_view name) const {
  return Find(name).value_or(std::string(name));
}

bool WildcardMatch(std::string_view p, std::string_view s) {
  // Iterative glob with one back-track point for '*'.
  size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || std::tolower(static_cast<unsigned char>(p[pi])) ==
                                               std::tolower(static_cast<unsigned char>(s[si])))) {
      ++pi; ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // DOS: "NAME.*" also matches a name without an extension.
  if (pi + 2 == p.size() && p[pi] == '.' && p[pi + 1] == '*') return true;
  if (pi + 1 == p.size() && p[pi] == '.') return true;
  return pi == p.size();
}

std::vector<std::string> MatchingFiles(std::string_view pattern) {
  std::vector<std::string> names;
  if (pattern.empty() || pattern.size() > 64) return names;
  std::string dir, base;
  SplitPath(pattern, dir, base);
  ForEachFile(dir, [&](const std::string& entry) {
    if (WildcardMatch(base, entry)) names.push_back(entry);
    return true;
  });
  std::sort(names.begin(), names.end());
  return names;
}

bool FileExists(std::string_view pattern) {
  if (pattern.empty() || pattern.size() > 64) return false;
  if (pattern.find_first_of("*?") == std::string_view::npos)
    return IsRegularFile(ResolveDosName(pattern));
  return !MatchingFiles(pattern).empty();
}

std::string BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FileStem(std::string_view name) {
  const size_t slash = name.find_last_of("/\\:");
  const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = name.find('.', start);
  return std::string(name.substr(start, dot == std::string_view::npos ? name.npos : dot - start));
}

Result<std::string> ReadWholeFile(std::string_view name, size_t cap) {
  const int fd = ::open(ResolveDosName(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return OpenFailure(name, errno);
  // Room for the file as its size tells, and one byte past it (or past the cap): most files
  // are one read, and one that grows meanwhile is read on.
  const size_t limit = cap == SIZE_MAX ? cap : cap + 1;
  struct stat st;
  const size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  std::string text(std::min(size, cap) + 1, '\0');
  size_t got = 0;
  int err = 0;
  while (got < limit) {
    if (got == text.size()) text.resize(std::min(limit, std::max<size_t>(text.size() * 2, 4096)));
    const ssize_t r = ::read(fd, text.data() + got, text.size() - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) err = errno;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  ::close(fd);
  if (err != 0) return Fail(std::string(name) + " cannot be read", 57);
  if (got > cap)
    return Fail(std::string(name) + " is larger than " + std::to_string(cap) + " bytes", kFileTooLarge);
  text.resize(got);
  return text;
}

Result<long> FileSize(std::string_view name) {
  const Failure missing = Fail(std::string(name) + " is missing", kFileNotFoundError);
  if (name.empty() || name.size() > 64) return missing;
  std::string path = ResolveDosName(name);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return missing;
  return static_cast<long>(st.st_size);
}

Result<std::vector<uint8_t>> LoadImage(std::string_view name) {
  std::string path = ResolveDosName(name);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return OpenFailure(name, errno);
  // Sized by the file where it tells its size: most images are far below the 64K a block
  // may hold, and every form and library is loaded this way.
  struct stat st;
  size_t room = kImageMaxBlock;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0)
    room = std::min(room, static_cast<size_t>(std::max<off_t>(st.st_size - static_cast<off_t>(kImageHeader), 0)));
  std::vector<uint8_t> block(room);
  size_t got = 0;
  off_t at = kImageHeader;
  while (got < block.size()) {
    ssize_t r = ::pread(fd, block.data() + got, block.size() - got, at);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
    at += r;
  }
  ::close(fd);
  block.resize(got);
  return block;
}

namespace {
std::vector<uint8_t> ImageBytes(std::span<const uint8_t> block) {
  size_t len = std::min(block.size(), kImageMaxBlock);
  std::vector<uint8_t> bytes;
  bytes.reserve(len + kImageHeader);
  // Segment and offset words are ignored by readers; ours are zero.
  bytes.insert(bytes.end(), {0xFD, 0, 0, 0, 0, static_cast<uint8_t>(len & 0xFF),
                             static_cast<uint8_t>(len >> 8)});
  bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<long>(len));
  return bytes;
}

// 0, or the errno of the first failure; the descriptor is closed either way.
int WriteAndClose(int fd, std::span<const uint8_t> bytes) {
  int err = WriteAll(fd, bytes.data(), bytes.size()) ? 0 : errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}
}  // namespace

bool SaveImage(std::string_view name, std::span<const uint8_t> block) {
  const std::string path = ResolveDosName(name);
  const std::vector<uint8_t> bytes = ImageBytes(block);
  return Guarded([&] {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd < 0 ? errno : WriteAndClose(fd, bytes);
  }, path);
}

bool SaveImageAtomically(std::string_view name, std::span<const uint8_t> block) {
  const std::string path = ResolveDosName(name);
  const std::vector<uint8_t> bytes = ImageBytes(block);
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  // A fresh temporary each try: a name planted beside the file is never written through.
  std::string temp;
  const auto drop = [&] {
    if (!temp.empty()) ::unlink(temp.c_str());
    temp.clear();
  };
  const bool written = Guarded([&] {
    drop();
    auto fd = MakeTemporaryFile(folder, BaseName(path), temp);
    if (!fd) return errno;
    const int err = WriteAndClose(*fd, bytes);
    if (err != 0) drop();
    return err;
  }, path);
  if (!written) {
    drop();
    return false;
  }
  const bool renamed = Guarded([&] { return ::rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno; }, path);
  if (!renamed) drop();
  return renamed;
}

std::vector<int16_t> WordsFromBytes(std::span<const uint8_t> bytes) {
  std::vector<int16_t> w(bytes.size() / 2);
  for (size_t i = 0; i < w.size(); ++i)
    w[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return w;
}

std::vector<uint8_t> BytesFromWords(std::span<const int16_t> words) {
  std::vector<uint8_t> b(words.size() * 2);
  for (size_t i = 0; i < words.size(); ++i) {
    b[2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
    b[2 * i + 1] = static_cast<uint8_t>((static_cast<uint16_t>(words[i]) >> 8) & 0xFF);
  }
  return b;
}

Result<std::vector<std::string>> ReadTextLines(std::string_view name) {
  auto text = ReadWholeFile(name, SIZE_MAX);
  if (!text) return text.failure();
  // The end-of-file mark of old editors ends the text.
  std::string_view all = *text;
  return SplitLines(all.substr(0, all.find('\x1A')));
}

bool WriteTextLines(std::string_view name, const std::vector<std::string>& lines, bool append) {
  std::string path = ResolveDosName(name);
  std::string text;
  for (const auto& l : lines) {
    text += l;
    text += "\r\n";
  }
  return Guarded([&] {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC),
                    0644);
    if (fd < 0) return errno;
    return WriteAndClose(fd, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }, path);
}

}  // namespace services
