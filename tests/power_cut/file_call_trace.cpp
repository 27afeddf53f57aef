// Preloaded into a program under test: records, in the order they happen,
// the file calls that change what a disk keeps of the files below one
// folder: creations, writes with their bytes, truncations, syncs of files
// and folders, renames and removals, and the folders made. The power-cut
// tests rebuild from the record what a cut at any moment could leave
// (file_call_log.h reads it).
//
// FILE_TRACE_ROOT names the folder, FILE_TRACE_LOG the record file. Each
// record is one write to the record file opened for appending, so processes
// that share it (the program's children) do not tear each other's records.
// Built without the sanitizers: it runs inside the sanitized program and
// calls nothing of it.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "power_cut/file_call_record.h"

namespace {

using ovira::test::FileCallHeader;
using ovira::test::FileCallKind;

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;

// The lock is held with every signal blocked: a program's signal handler
// writes (a stop signal handed to its event loop through a pipe), and that
// write comes through here; taken again on the thread that already holds
// it, the lock would hang the program for good.
void Lock(sigset_t* held) {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, held);
  pthread_mutex_lock(&g_lock);
}
void Unlock(const sigset_t* held) {
  pthread_mutex_unlock(&g_lock);
  pthread_sigmask(SIG_SETMASK, held, nullptr);
}
int g_log = -1;
char g_root[PATH_MAX];
size_t g_root_len = 0;

// Inodes below the root (1) and elsewhere (2), so that a write to a file
// that is not traced costs one look-up after the first.
constexpr size_t kSlots = 1 << 16;
struct Slot {
  dev_t dev;
  ino_t ino;
  int state;
};
Slot g_slots[kSlots];

Slot* Slot_Of(dev_t dev, ino_t ino) {
  size_t at = (static_cast<size_t>(ino) * 2654435761u) & (kSlots - 1);
  for (size_t n = 0; n < kSlots; ++n, at = (at + 1) & (kSlots - 1)) {
    Slot& s = g_slots[at];
    if (s.state == 0 || (s.ino == ino && s.dev == dev)) {
      s.dev = dev;
      s.ino = ino;
      return &s;
    }
  }
  return nullptr;
}

__attribute__((constructor)) void Start_Trace() {
  const char* root = getenv("FILE_TRACE_ROOT");
  const char* log = getenv("FILE_TRACE_LOG");
  if (!root || !log || strlen(root) + 2 >= sizeof g_root) return;
  strcpy(g_root, root);
  g_root_len = strlen(g_root);
  while (g_root_len > 1 && g_root[g_root_len - 1] == '/') g_root[--g_root_len] = '\0';
  g_log = static_cast<int>(syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
}

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool Below_Root(const char* path) {
  return g_root_len > 0 && strncmp(path, g_root, g_root_len) == 0 && path[g_root_len] == '/';
}

// The absolute path of `path` as opened relative to `dirfd`.
bool Absolute(int dirfd, const char* path, char* out) {
  if (!path) return false;
  if (path[0] == '/') {
    if (strlen(path) >= PATH_MAX) return false;
    strcpy(out, path);
    return true;
  }
  char base[PATH_MAX];
  if (dirfd == AT_FDCWD) {
    if (!getcwd(base, sizeof base)) return false;
  } else {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    const ssize_t n = readlink(link, base, sizeof base - 1);
    if (n <= 0) return false;
    base[n] = '\0';
  }
  const size_t base_size = strlen(base);
  const size_t path_size = strlen(path);
  if (base_size + path_size + 2 > PATH_MAX) return false;
  memcpy(out, base, base_size);
  out[base_size] = '/';
  memcpy(out + base_size + 1, path, path_size + 1);
  return true;
}

void Log(FileCallKind kind, uint64_t ino, int64_t a, int64_t b, const char* path, const void* data, size_t size,
         const char* path2 = nullptr) {
  if (g_log < 0) return;
  FileCallHeader h{};
  h.kind = static_cast<uint32_t>(kind);
  h.ino = ino;
  h.a = a;
  h.b = b;
  h.path_size = path ? static_cast<uint32_t>(strlen(path)) : 0;
  h.path2_size = path2 ? static_cast<uint32_t>(strlen(path2)) : 0;
  h.data_size = static_cast<uint64_t>(size);
  iovec parts[4] = {{&h, sizeof h},
                    {const_cast<char*>(path ? path : ""), h.path_size},
                    {const_cast<char*>(path2 ? path2 : ""), h.path2_size},
                    {const_cast<void*>(data), size}};
  syscall(SYS_writev, g_log, parts, 4);
}

// The traced inode of an open file, or 0: a regular file below the root.
// A file opened where this library did not see it (by the C library's
// own calls) is found by its name the first time.
uint64_t Traced(int fd, mode_t* mode = nullptr) {
  struct stat st;
  if (syscall(SYS_fstat, fd, &st) != 0) return 0;
  if (mode) *mode = st.st_mode;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return 0;
  Slot* s = Slot_Of(st.st_dev, st.st_ino);
  if (!s) return 0;
  if (s->state == 0) {
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n > 0) path[n] = '\0';
    s->state = (n > 0 && Below_Root(path)) ? 1 : 2;
    if (s->state == 1 && S_ISREG(st.st_mode)) Log(FileCallKind::Open, st.st_ino, -1, 0, path, nullptr, 0);
  }
  return s->state == 1 ? static_cast<uint64_t>(st.st_ino) : 0;
}

void After_Open(int fd, const char* path, bool existed, int flags) {
  if (fd < 0 || g_log < 0 || !Below_Root(path)) return;
  struct stat st;
  if (syscall(SYS_fstat, fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  sigset_t held;
  Lock(&held);
  Slot* s = Slot_Of(st.st_dev, st.st_ino);
  if (s) s->state = 1;
  Log(FileCallKind::Open, st.st_ino, existed ? 0 : 1, (flags & O_TRUNC) ? 1 : 0, path, nullptr, 0);
  Unlock(&held);
}

int Open_At(int dirfd, const char* path, int flags, mode_t mode, const char* name) {
  using F = int (*)(int, const char*, int, ...);
  static F real = Real<F>(name);
  char full[PATH_MAX];
  const bool traced = g_log >= 0 && Absolute(dirfd, path, full) && Below_Root(full);
  bool existed = true;
  if (traced && (flags & O_CREAT)) existed = access(full, F_OK) == 0;
  const int fd = real(dirfd, path, flags, mode);
  const int error = errno;
  if (traced) After_Open(fd, full, existed, flags);
  errno = error;
  return fd;
}

void After_Write(int fd, ssize_t n, const void* data, int64_t offset) {
  if (n <= 0 || g_log < 0) return;
  const int error = errno;
  sigset_t held;
  Lock(&held);
  mode_t mode = 0;
  const uint64_t ino = Traced(fd, &mode);
  if (ino != 0 && S_ISREG(mode)) {
    if (offset < 0) offset = static_cast<int64_t>(syscall(SYS_lseek, fd, 0, SEEK_CUR)) - n;
    Log(FileCallKind::Write, ino, offset, 0, nullptr, data, static_cast<size_t>(n));
  }
  Unlock(&held);
  errno = error;
}

// A sync is recorded before it is made: what a cut at it keeps comes from
// before it.
void Before_Sync(int fd) {
  if (g_log < 0) return;
  sigset_t held;
  Lock(&held);
  mode_t mode = 0;
  const uint64_t ino = Traced(fd, &mode);
  if (S_ISDIR(mode)) {
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n > 0) {
      path[n] = '\0';
      if (Below_Root(path) || strcmp(path, g_root) == 0) Log(FileCallKind::SyncFolder, 0, 0, 0, path, nullptr, 0);
    }
  } else if (ino != 0) {
    Log(FileCallKind::Sync, ino, 0, 0, nullptr, nullptr, 0);
  }
  Unlock(&held);
}

void Name_Call(FileCallKind kind, int dirfd, const char* path, int dirfd2, const char* path2, int result) {
  if (result != 0 || g_log < 0) return;
  char full[PATH_MAX];
  char full2[PATH_MAX];
  if (!Absolute(dirfd, path, full)) return;
  if (path2 && !Absolute(dirfd2, path2, full2)) return;
  if (!Below_Root(full) && !(path2 && Below_Root(full2))) return;
  sigset_t held;
  Lock(&held);
  Log(kind, 0, 0, 0, full, nullptr, 0, path2 ? full2 : nullptr);
  Unlock(&held);
}

// A call on names: made, then recorded when it succeeded.
template <typename F, typename... Args>
int Named(FileCallKind kind, int dirfd, const char* path, int dirfd2, const char* path2, F real, Args... args) {
  const int r = real(args...);
  const int error = errno;
  if (path) Name_Call(kind, dirfd, path, dirfd2, path2, r);
  errno = error;
  return r;
}

// A folder made. A sanitizer's runtime makes the folder of its log path by
// mkdir while it starts, before the program can take a call into it: the
// folder is made by the system call itself, never through a function looked
// up in the program (the look-up allocates, a local static takes a lock),
// and a call made before this library has started is not recorded.
int Make_Folder_Call(int dirfd, const char* path, mode_t mode) {
  return static_cast<int>(syscall(SYS_mkdirat, dirfd, path, mode));
}

// The mode argument of an open that creates a file.
#define OPEN_MODE(flags)                    \
  mode_t mode = 0;                          \
  if ((flags) & (O_CREAT | O_TMPFILE)) {    \
    va_list args;                           \
    va_start(args, flags);                  \
    mode = va_arg(args, mode_t);            \
    va_end(args);                           \
  }

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  OPEN_MODE(flags)
  return Open_At(AT_FDCWD, path, flags, mode, "openat");
}
int open64(const char* path, int flags, ...) {
  OPEN_MODE(flags)
  return Open_At(AT_FDCWD, path, flags, mode, "openat64");
}
int openat(int dirfd, const char* path, int flags, ...) {
  OPEN_MODE(flags)
  return Open_At(dirfd, path, flags, mode, "openat");
}
int openat64(int dirfd, const char* path, int flags, ...) {
  OPEN_MODE(flags)
  return Open_At(dirfd, path, flags, mode, "openat64");
}
int __open_2(const char* path, int flags) { return Open_At(AT_FDCWD, path, flags, 0, "openat"); }
int __open64_2(const char* path, int flags) { return Open_At(AT_FDCWD, path, flags, 0, "openat64"); }
int creat(const char* path, mode_t mode) {
  return Open_At(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode, "openat");
}
int creat64(const char* path, mode_t mode) {
  return Open_At(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode, "openat64");
}

ssize_t write(int fd, const void* data, size_t size) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  const ssize_t n = real(fd, data, size);
  After_Write(fd, n, data, -1);
  return n;
}
ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  const ssize_t n = real(fd, data, size, offset);
  After_Write(fd, n, data, offset);
  return n;
}
ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  const ssize_t n = real(fd, data, size, offset);
  After_Write(fd, n, data, offset);
  return n;
}
// Vector writes are recorded as the one write of their gathered bytes.
static ssize_t Vector_Write(int fd, const iovec* parts, int count, ssize_t n, int64_t offset) {
  if (n <= 0) return n;
  char* all = static_cast<char*>(malloc(static_cast<size_t>(n)));
  if (!all) return n;
  size_t at = 0;
  for (int i = 0; i < count && at < static_cast<size_t>(n); ++i) {
    const size_t take = parts[i].iov_len < static_cast<size_t>(n) - at ? parts[i].iov_len : static_cast<size_t>(n) - at;
    memcpy(all + at, parts[i].iov_base, take);
    at += take;
  }
  After_Write(fd, n, all, offset);
  free(all);
  return n;
}
ssize_t writev(int fd, const iovec* parts, int count) {
  static auto real = Real<ssize_t (*)(int, const iovec*, int)>("writev");
  return Vector_Write(fd, parts, count, real(fd, parts, count), -1);
}
ssize_t pwritev(int fd, const iovec* parts, int count, off_t offset) {
  static auto real = Real<ssize_t (*)(int, const iovec*, int, off_t)>("pwritev");
  return Vector_Write(fd, parts, count, real(fd, parts, count, offset), offset);
}

int ftruncate(int fd, off_t length) {
  static auto real = Real<int (*)(int, off_t)>("ftruncate");
  const int r = real(fd, length);
  const int error = errno;
  if (r == 0 && g_log >= 0) {
    sigset_t held;
    Lock(&held);
    if (const uint64_t ino = Traced(fd)) Log(FileCallKind::Truncate, ino, length, 0, nullptr, nullptr, 0);
    Unlock(&held);
  }
  errno = error;
  return r;
}
int ftruncate64(int fd, off_t length) { return ftruncate(fd, length); }

int fsync(int fd) {
  static auto real = Real<int (*)(int)>("fsync");
  Before_Sync(fd);
  return real(fd);
}
int fdatasync(int fd) {
  static auto real = Real<int (*)(int)>("fdatasync");
  Before_Sync(fd);
  return real(fd);
}

int rename(const char* from, const char* to) {
  static auto real = Real<int (*)(const char*, const char*)>("rename");
  return Named(FileCallKind::Rename, AT_FDCWD, from, AT_FDCWD, to, real, from, to);
}
int renameat(int fromfd, const char* from, int tofd, const char* to) {
  static auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
  return Named(FileCallKind::Rename, fromfd, from, tofd, to, real, fromfd, from, tofd, to);
}
int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned flags) {
  static auto real = Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return Named(FileCallKind::Rename, fromfd, from, tofd, to, real, fromfd, from, tofd, to, flags);
}
int link(const char* from, const char* to) {
  static auto real = Real<int (*)(const char*, const char*)>("link");
  return Named(FileCallKind::Link, AT_FDCWD, from, AT_FDCWD, to, real, from, to);
}
int linkat(int fromfd, const char* from, int tofd, const char* to, int flags) {
  static auto real = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
  return Named(FileCallKind::Link, fromfd, from, tofd, to, real, fromfd, from, tofd, to, flags);
}
int unlink(const char* path) {
  static auto real = Real<int (*)(const char*)>("unlink");
  return Named(FileCallKind::Unlink, AT_FDCWD, path, AT_FDCWD, nullptr, real, path);
}
// std::filesystem::remove calls the C library's remove, which unlinks
// from inside the library.
int remove(const char* path) {
  static auto real = Real<int (*)(const char*)>("remove");
  return Named(FileCallKind::Unlink, AT_FDCWD, path, AT_FDCWD, nullptr, real, path);
}
// std::filesystem::create_directories makes each folder by mkdir.
int mkdir(const char* path, mode_t mode) {
  return Named(FileCallKind::MakeFolder, AT_FDCWD, path, AT_FDCWD, nullptr, Make_Folder_Call, AT_FDCWD, path, mode);
}
int mkdirat(int dirfd, const char* path, mode_t mode) {
  return Named(FileCallKind::MakeFolder, dirfd, path, AT_FDCWD, nullptr, Make_Folder_Call, dirfd, path, mode);
}
int unlinkat(int dirfd, const char* path, int flags) {
  static auto real = Real<int (*)(int, const char*, int)>("unlinkat");
  // A folder's removal changes no file.
  return Named(FileCallKind::Unlink, dirfd, (flags & AT_REMOVEDIR) ? nullptr : path, AT_FDCWD, nullptr, real, dirfd,
               path, flags);
}

}  // extern "C"
