/* Loaded with LD_PRELOAD: counts the calls that change a file of the current directory (the
   logbook) - opening to create or cut, writing, cutting, renaming, removing - and stops the
   program at the Nth one. CRASH_AT_WRITE=N; CRASH_MODE=kill (the default: SIGKILL before the
   call, as a power cut would), fail (that one call fails with EIO, the program goes on) or
   full (the disk is full from that call on: every later one that needs space fails with
   ENOSPC; writing over a file's own bytes, renaming, removing and cutting a file short
   still work, as on a full disk).
   CRASH_COUNT_FILE names a file that receives the number of calls counted at exit, so that a
   first run without a crash tells how many points there are. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static long g_count;

static int InFolder(const char* path, const char* folder) {
  size_t n = strlen(folder);
  return strncmp(path, folder, n) == 0 && path[n] == '/' && strchr(path + n + 1, '/') == NULL;
}

static int Here(const char* resolved) {
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) && InFolder(resolved, cwd);
}

static int FdHere(int fd) {
  char link[64], path[PATH_MAX];
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return 0;
  path[n] = 0;
  return Here(path);
}

static int PathHere(const char* path) {
  char dir[PATH_MAX], real[PATH_MAX], full[2 * PATH_MAX];
  if (!path) return 0;
  const char* slash = strrchr(path, '/');
  if (!slash) return 1;
  size_t n = (size_t)(slash - path);
  if (n == 0 || n >= sizeof dir) return 0;
  memcpy(dir, path, n);
  dir[n] = 0;
  if (!realpath(dir, real)) return 0;
  if ((size_t)snprintf(full, sizeof full, "%s/%s", real, slash + 1) >= sizeof full) return 0;
  return Here(full);
}

static int Mode(const char* name) {
  const char* mode = getenv("CRASH_MODE");
  return mode && strcmp(mode, name) == 0;
}

/* 0: go on; -1: this call fails (the caller returns -1 with errno set). needsSpace: the call
   cannot be done on a full disk. */
static int SpacePoint(int counts, int needsSpace) {
  if (!counts) return 0;
  ++g_count;
  const char* at = getenv("CRASH_AT_WRITE");
  if (!at || atol(at) <= 0) return 0;
  if (Mode("full")) {
    if (g_count < atol(at) || !needsSpace) return 0;
    errno = ENOSPC;
    return -1;
  }
  if (atol(at) != g_count) return 0;
  if (Mode("fail")) {
    errno = EIO;
    return -1;
  }
  raise(SIGKILL);
  return 0;
}

static int Point(int counts) { return SpacePoint(counts, 1); }

/* Whether n bytes written at `at` (-1: the file position) take space the file has not got:
   bytes written over the file's own need none. */
static int Grows(int fd, off_t at, size_t n) {
  struct stat st;
  if (fstat(fd, &st) != 0) return 1;
  if (at < 0) {
    const int flags = fcntl(fd, F_GETFL);
    at = flags >= 0 && (flags & O_APPEND) ? st.st_size : lseek(fd, 0, SEEK_CUR);
  }
  return at < 0 || at + (off_t)n > st.st_size;
}

__attribute__((destructor)) static void Tell(void) {
  const char* name = getenv("CRASH_COUNT_FILE");
  if (!name || !*name) return;
  FILE* f = fopen(name, "w");
  if (!f) return;
  fprintf(f, "%ld\n", g_count);
  fclose(f);
}

#define REAL(name) \
  static __typeof__(&name) real_##name; \
  if (!real_##name) real_##name = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

ssize_t write(int fd, const void* buf, size_t n) {
  REAL(write);
  if (fd > 2 && SpacePoint(FdHere(fd), Grows(fd, -1, n)) < 0) return -1;
  return real_write(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  REAL(pwrite);
  if (SpacePoint(FdHere(fd), Grows(fd, at, n)) < 0) return -1;
  return real_pwrite(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
  REAL(pwrite64);
  if (SpacePoint(FdHere(fd), Grows(fd, at, n)) < 0) return -1;
  return real_pwrite64(fd, buf, n, at);
}

int ftruncate(int fd, off_t length) {
  REAL(ftruncate);
  struct stat st;
  const int grows = fstat(fd, &st) != 0 || length > st.st_size;
  if (SpacePoint(FdHere(fd), grows) < 0) return -1;
  return real_ftruncate(fd, length);
}

int ftruncate64(int fd, off_t length) { return ftruncate(fd, length); }

static int Changes(int flags) { return (flags & (O_CREAT | O_TRUNC)) != 0; }

int open(const char* path, int flags, ...) {
  REAL(open);
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = (mode_t)va_arg(ap, int);
    va_end(ap);
  }
  if (Point(Changes(flags) && PathHere(path)) < 0) return -1;
  return real_open(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = (mode_t)va_arg(ap, int);
    va_end(ap);
  }
  return open(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  REAL(openat);
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = (mode_t)va_arg(ap, int);
    va_end(ap);
  }
  if (Point(Changes(flags) && (dir == AT_FDCWD || path[0] == '/') && PathHere(path)) < 0) return -1;
  return real_openat(dir, path, flags, mode);
}

int rename(const char* from, const char* to) {
  REAL(rename);
  if (SpacePoint(PathHere(to), 0) < 0) return -1;
  return real_rename(from, to);
}

int unlink(const char* path) {
  REAL(unlink);
  if (SpacePoint(PathHere(path), 0) < 0) return -1;
  return real_unlink(path);
}

int remove(const char* path) {
  REAL(remove);
  if (SpacePoint(PathHere(path), 0) < 0) return -1;
  return real_remove(path);
}
