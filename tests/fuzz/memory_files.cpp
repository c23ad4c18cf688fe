// The files of a fuzz target's logbook, held in memory: the target's binary is linked with
// --wrap for the file calls (see CMakeLists.txt), so a name without a slash ("FUZZ.FRM", and
// "." for the folder) never reaches the disk, while every other path (the corpus folders,
// "./crash-..." artifacts) goes to the real call. One input costs no system call.
#include "tests/fuzz/memory_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace memfs {
namespace {

// A descriptor keeps the file's name and not its bytes, so each read or write goes back to the
// store and sees what other descriptors have written.
struct OpenFile {
  std::string name;
  off_t at = 0;
  bool append = false;
  bool folder = false;
};

// The state behind one DIR*. The names are copied at opening, so files made or removed during a
// listing do not disturb it; each readdir call overwrites entry.
struct Folder {
  std::vector<std::string> names;
  size_t next = 0;
  dirent entry{};
  int fd = -1;
};

// Descriptors given out here start at 1048576, far above the numbers the kernel commonly gives, so
// the two ranges stay apart.
constexpr int kFirstFd = 1 << 20;
constexpr dev_t kDevice = 0xFEED;

// Made at first use and never destroyed, so file calls made while other static objects are torn
// down still find the map.
std::map<std::string, std::vector<uint8_t>>& Store() {
  static auto* files = new std::map<std::string, std::vector<uint8_t>>;
  return *files;
}
std::map<int, OpenFile>& Fds() {
  static auto* fds = new std::map<int, OpenFile>;
  return *fds;
}
std::map<DIR*, std::unique_ptr<Folder>>& Folders() {
  static auto* dirs = new std::map<DIR*, std::unique_ptr<Folder>>;
  return *dirs;
}
int g_nextFd = kFirstFd;

bool InMemory(const char* path) { return path && *path && std::strchr(path, '/') == nullptr; }
bool IsFolder(const char* path) { return std::strcmp(path, ".") == 0; }
// Null means the descriptor is not one of ours; the read and write wrappers then use the real
// call.
OpenFile* Find(int fd) {
  auto it = Fds().find(fd);
  return it == Fds().end() ? nullptr : &it->second;
}
int Error(int err) {
  errno = err;
  return -1;
}

void Fill(struct stat* st, const std::string& name, bool folder) {
  *st = {};
  st->st_dev = kDevice;
  // The number comes from the name alone, so repeated calls agree; the low bit is set so that it
  // is never 0.
  st->st_ino = std::hash<std::string>{}(name) | 1;
  st->st_nlink = 1;
  st->st_mode = folder ? S_IFDIR | 0755 : S_IFREG | 0644;
  if (!folder) st->st_size = static_cast<off_t>(Store()[name].size());
}

int StatName(const char* path, struct stat* st) {
  if (IsFolder(path)) return Fill(st, ".", true), 0;
  if (!Store().count(path)) return Error(ENOENT);
  Fill(st, path, false);
  return 0;
}

ssize_t ReadAt(const OpenFile& f, void* buf, size_t n, off_t at) {
  if (f.folder) return Error(EISDIR);
  const auto& bytes = Store()[f.name];
  // Must come before the subtraction below, which would wrap round for a position past the end.
  // With 10 bytes, a read of 5 at 8 gives 2, and at 10 gives 0.
  if (at >= static_cast<off_t>(bytes.size())) return 0;
  n = std::min(n, bytes.size() - static_cast<size_t>(at));
  std::memcpy(buf, bytes.data() + at, n);
  return static_cast<ssize_t>(n);
}

ssize_t WriteAt(const OpenFile& f, const void* buf, size_t n, off_t at) {
  if (f.folder) return Error(EISDIR);
  auto& bytes = Store()[f.name];
  // A write past the end grows the file and zeroes the gap: 2 bytes written at 6 in a file of 4
  // make 8, with bytes 4 and 5 zero.
  if (bytes.size() < static_cast<size_t>(at) + n) bytes.resize(static_cast<size_t>(at) + n);
  std::memcpy(bytes.data() + at, buf, n);
  return static_cast<ssize_t>(n);
}

}  // namespace

// g_nextFd keeps counting, so a descriptor number left over from one input is not given to a file
// of the next.
void Clear() {
  Store().clear();
  Fds().clear();
}

void Put(const std::string& name, const uint8_t* data, size_t size) {
  Store()[name].assign(data, data + size);
}

// Uses find because operator[] would create a missing file as an empty one.
std::vector<uint8_t> Get(const std::string& name) {
  auto it = Store().find(name);
  return it == Store().end() ? std::vector<uint8_t>() : it->second;
}

}  // namespace memfs

using namespace memfs;

extern "C" {
// The linker's --wrap sends calls of open to __wrap_open and resolves __real_open to the library's
// function. It compares no types, so these declarations must match the library's.
int __real_open(const char*, int, ...);
int __real_close(int);
ssize_t __real_read(int, void*, size_t);
ssize_t __real_write(int, const void*, size_t);
ssize_t __real_pread(int, void*, size_t, off_t);
ssize_t __real_pwrite(int, const void*, size_t, off_t);
off_t __real_lseek(int, off_t, int);
int __real_fstat(int, struct stat*);
int __real_stat(const char*, struct stat*);
int __real_lstat(const char*, struct stat*);
int __real_fstatat(int, const char*, struct stat*, int);
int __real_ftruncate(int, off_t);
int __real_fsync(int);
int __real_fdatasync(int);
int __real_rename(const char*, const char*);
int __real_unlink(const char*);
int __real_access(const char*, int);
DIR* __real_opendir(const char*);
dirent* __real_readdir(DIR*);
int __real_closedir(DIR*);
int __real_dirfd(DIR*);
FILE* __real_fopen(const char*, const char*);

int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = static_cast<mode_t>(va_arg(ap, int));
    va_end(ap);
  }
  if (!InMemory(path)) return __real_open(path, flags, mode);
  OpenFile f{path, 0, (flags & O_APPEND) != 0, IsFolder(path)};
  if (!f.folder) {
    const bool exists = Store().count(path) != 0;
    // Both refusals come before the store is touched, so a failed open neither creates nor empties
    // a file.
    if (exists && (flags & O_CREAT) && (flags & O_EXCL)) return Error(EEXIST);
    if (!exists && !(flags & O_CREAT)) return Error(ENOENT);
    if (!exists || (flags & O_TRUNC)) Store()[path].clear();
  }
  const int fd = g_nextFd++;
  Fds()[fd] = f;
  return fd;
}

// Goes by the number's range and not by Find, so a second close of the same descriptor gives EBADF
// here and never reaches the kernel.
int __wrap_close(int fd) {
  if (fd < kFirstFd) return __real_close(fd);
  return Fds().erase(fd) ? 0 : Error(EBADF);
}

ssize_t __wrap_read(int fd, void* buf, size_t n) {
  OpenFile* f = Find(fd);
  if (!f) return __real_read(fd, buf, n);
  const ssize_t got = ReadAt(*f, buf, n, f->at);
  if (got > 0) f->at += got;
  return got;
}

ssize_t __wrap_write(int fd, const void* buf, size_t n) {
  OpenFile* f = Find(fd);
  if (!f) return __real_write(fd, buf, n);
  // Done before each write, since another descriptor may have made the file longer since the last
  // one.
  if (f->append) f->at = static_cast<off_t>(Store()[f->name].size());
  const ssize_t put = WriteAt(*f, buf, n, f->at);
  if (put > 0) f->at += put;
  return put;
}

ssize_t __wrap_pread(int fd, void* buf, size_t n, off_t at) {
  OpenFile* f = Find(fd);
  return f ? ReadAt(*f, buf, n, at) : __real_pread(fd, buf, n, at);
}

ssize_t __wrap_pwrite(int fd, const void* buf, size_t n, off_t at) {
  OpenFile* f = Find(fd);
  return f ? WriteAt(*f, buf, n, at) : __real_pwrite(fd, buf, n, at);
}

off_t __wrap_lseek(int fd, off_t off, int whence) {
  OpenFile* f = Find(fd);
  if (!f) return __real_lseek(fd, off, whence);
  const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->at
                                                                 : static_cast<off_t>(Store()[f->name].size());
  // Positions past the end are allowed: a read there gives 0 and a write fills the gap. With 10
  // bytes, SEEK_END and -3 give 7; SEEK_SET and -1 fail and move nothing.
  if (base + off < 0) return Error(EINVAL);
  return f->at = base + off;
}

int __wrap_fstat(int fd, struct stat* st) {
  OpenFile* f = Find(fd);
  if (!f) return __real_fstat(fd, st);
  Fill(st, f->name, f->folder);
  return 0;
}

int __wrap_stat(const char* path, struct stat* st) {
  return InMemory(path) ? StatName(path, st) : __real_stat(path, st);
}

int __wrap_lstat(const char* path, struct stat* st) {
  return InMemory(path) ? StatName(path, st) : __real_lstat(path, st);
}

int __wrap_fstatat(int dir, const char* path, struct stat* st, int flags) {
  // A descriptor of ours stands for the one folder, so the number from dirfd can be used here.
  if ((dir == AT_FDCWD || Find(dir)) && InMemory(path)) return StatName(path, st);
  return __real_fstatat(dir, path, st, flags);
}

int __wrap_ftruncate(int fd, off_t length) {
  OpenFile* f = Find(fd);
  if (!f) return __real_ftruncate(fd, length);
  if (f->folder || length < 0) return Error(EINVAL);
  Store()[f->name].resize(static_cast<size_t>(length));
  return 0;
}

int __wrap_fsync(int fd) { return Find(fd) ? 0 : __real_fsync(fd); }
int __wrap_fdatasync(int fd) { return Find(fd) ? 0 : __real_fdatasync(fd); }

int __wrap_rename(const char* from, const char* to) {
  if (!InMemory(from) || !InMemory(to)) return __real_rename(from, to);
  auto it = Store().find(from);
  if (it == Store().end()) return Error(ENOENT);
  // The bytes are taken out and the old entry erased before the new one is set, so renaming a file
  // to its own name keeps it; erasing last would delete it. A file already at the new name is
  // replaced.
  auto bytes = std::move(it->second);
  Store().erase(it);
  Store()[to] = std::move(bytes);
  return 0;
}

int __wrap_unlink(const char* path) {
  if (!InMemory(path)) return __real_unlink(path);
  return Store().erase(path) ? 0 : Error(ENOENT);
}

int __wrap_access(const char* path, int mode) {
  if (!InMemory(path)) return __real_access(path, mode);
  return IsFolder(path) || Store().count(path) ? 0 : Error(ENOENT);
}

DIR* __wrap_opendir(const char* path) {
  // The empty path also means the folder here, though InMemory turns it down, hence the separate
  // test.
  if (!(path && (*path == 0 || IsFolder(path)))) return __real_opendir(path);
  auto folder = std::make_unique<Folder>();
  for (const auto& [name, bytes] : Store()) folder->names.push_back(name);
  folder->fd = g_nextFd++;
  Fds()[folder->fd] = OpenFile{".", 0, false, true};
  // The Folder's address serves as the handle and is not used as a real DIR. It is read before the
  // move, which empties the pointer but leaves the object in place.
  DIR* handle = reinterpret_cast<DIR*>(folder.get());
  Folders()[handle] = std::move(folder);
  return handle;
}

dirent* __wrap_readdir(DIR* d) {
  auto it = Folders().find(d);
  if (it == Folders().end()) return __real_readdir(d);
  Folder& f = *it->second;
  if (f.next >= f.names.size()) return nullptr;
  const std::string& name = f.names[f.next++];
  f.entry = {};
  f.entry.d_type = DT_REG;
  std::snprintf(f.entry.d_name, sizeof f.entry.d_name, "%s", name.c_str());
  return &f.entry;
}

int __wrap_closedir(DIR* d) {
  auto it = Folders().find(d);
  if (it == Folders().end()) return __real_closedir(d);
  // The descriptor goes first, because erasing the map entry frees the Folder that holds its
  // number.
  Fds().erase(it->second->fd);
  Folders().erase(it);
  return 0;
}

int __wrap_dirfd(DIR* d) {
  auto it = Folders().find(d);
  return it == Folders().end() ? __real_dirfd(d) : it->second->fd;
}

FILE* __wrap_fopen(const char* path, const char* mode) {
  if (!InMemory(path)) return __real_fopen(path, mode);
  // Only reading is needed by the code under test: a copy of the bytes.
  if (std::strchr(mode, 'r') == nullptr || !Store().count(path)) return errno = ENOENT, nullptr;
  const auto& bytes = Store()[path];
  // The stream reads the stored vector's own memory, so the file must not be written, resized or
  // removed until the stream is closed. The const_cast holds because "rb" never writes.
  return ::fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
}
}
