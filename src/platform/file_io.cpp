/*
 * Reads, replaces and appends to files that several processes share. A replacement fills a
 * temporary file beside the target and renames it over; an append goes to the end under a lock and
 * is cut back to the old size when a write fails. The locks are advisory flock locks, on a ".lock"
 * file beside the data or on the data file itself, and hold back only those who take the same one.
 * New files get a mode that depends on how open their folder is.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/file_release.h"

namespace ovira {

namespace {

// The lock needs a file of its own because a replacement puts a new inode under the name: a lock
// on the data file would stay with the old inode, and two writers could each hold one.
std::string Lock_Name(const std::filesystem::path& file) { return file.string() + ".lock"; }

bool Write_All(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A folder that only its owner may enter holds secrets (the settings
// folder: password hashes and sealed values); files made in it are for the
// owner alone.
bool Private_Folder(const std::filesystem::path& file) {
  const auto folder = file.parent_path();
  struct stat st {};
  // A folder that cannot be examined counts as not private. A bare file name has an empty parent,
  // which stands for the current folder.
  return ::stat(folder.empty() ? "." : folder.c_str(), &st) == 0 && (st.st_mode & 077) == 0;
}

mode_t New_File_Mode(const std::filesystem::path& file) { return Private_Folder(file) ? 0600 : 0644; }

}  // namespace

void Keep_New_Files_Private() { ::umask(077); }

bool Make_Private_Folder(const std::filesystem::path& folder, std::string* error) {
  auto fail = [&](const std::string& what, int err) {
    if (error) *error = what + " " + folder.string() + ": " + std::strerror(err);
    return false;
  };
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
    // Made with 0700 from the start, so that it is not open to others even for a moment. EEXIST
    // passes because another process may have made the folder since the check; the chmod below
    // sets its mode then.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail("cannot create", errno);
  }
  if (::chmod(folder.c_str(), 0700) != 0) return fail("cannot restrict", errno);
  bool ok = true;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    struct stat st {};
    // lstat does not follow links, so a link is passed over and the mode of its target, possibly
    // outside the folder, stays as it is.
    if (::lstat(e.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) == 0) continue;
    // The owner's bits stay and the others go: 0644 becomes 0600, 0750 becomes 0700. After a
    // failure the loop goes on with the other files, and the first failing file sets the reason.
    if (::chmod(e.path().c_str(), st.st_mode & 07700) != 0 && ok) ok = fail("cannot restrict a file in", errno);
  }
  if (ec) return fail("cannot list", ec.value());
  return ok;
}

std::filesystem::path Aside_Name(const std::filesystem::path& file, std::string_view word) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  for (int n = 0; n < 1000; ++n) {
    std::filesystem::path aside =
        file.string() + "." + std::string(word) + "-" + stamp + (n == 0 ? std::string() : "-" + std::to_string(n));
    struct stat st {};
    if (::lstat(aside.c_str(), &st) != 0 && errno == ENOENT) return aside;
  }
  return {};
}

bool Sync_Folder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool Sync_File(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool Rename_Durable(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  // The new name is already in place here, so true tells of the rename alone, whatever the sync
  // answers.
  Sync_Folder(to.parent_path());
  return true;
}

FileLock::FileLock(const std::filesystem::path& file, Mode mode) {
  const std::string name = Lock_Name(file);
  if (mode == Mode::Exclusive)
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, New_File_Mode(file));
  else
    fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  while (::flock(fd_, mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

std::optional<std::string> Read_File(const std::filesystem::path& file) {
  // Read errors count, not only a failed open: a file that opens but cannot
  // be read (a folder under the name, an I/O error) is not an empty file.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return text;
}

bool Replace_File(const std::filesystem::path& file, std::string_view content, FileSync sync) {
  return Replace_File_With(file, [content](const FilePieceWriter& write) { return write(content); }, sync);
}

bool Replace_File_With(const std::filesystem::path& file, const std::function<bool(const FilePieceWriter&)>& fill,
                       FileSync sync) {
  const bool durable = sync == FileSync::Durable;
  const auto folder = file.parent_path();
  std::random_device rd;
  std::string tmp = file.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(rd());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, New_File_Mode(file));
  if (fd < 0) return false;
  // Keep the permissions of the file being replaced (secrets stay 0600),
  // never more open than its folder allows.
  struct stat st {};
  // fchmod is not narrowed by the umask, as the mode given to open is. An old file of 0640 stays
  // 0640 in an ordinary folder and becomes 0600 in a private one.
  if (::stat(file.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & (Private_Folder(file) ? 07700 : 07777));
  // Content is synced before the rename below; the other way round, a power cut could leave the
  // new name on a file with missing bytes.
  bool ok = fill([fd](std::string_view piece) { return Write_All(fd, piece); }) && (!durable || ::fsync(fd) == 0);
  ok = (::close(fd) == 0) && ok;
  // A large file replaced here gives its space back on another thread.
  const int replaced = ok ? Hold_Large_File(file) : -1;
  if (ok) ok = ::rename(tmp.c_str(), file.c_str()) == 0;
  if (!ok) {
    const int error = errno;  // the reason, for the caller
    ::unlink(tmp.c_str());
    if (replaced >= 0) ::close(replaced);
    errno = error;
    return false;
  }
  Release_In_Background(replaced);
  if (durable) Sync_Folder(folder);
  return true;
}

bool Replace_File_Locked(const std::filesystem::path& file, std::string_view content) {
  // flock belongs to the open file, not to the process: a caller that already holds an exclusive
  // FileLock on this file would wait here for itself, so it must call Replace_File instead.
  FileLock lock(file, FileLock::Mode::Exclusive);
  if (!lock.held()) return false;
  return Replace_File(file, content);
}

namespace {

// Appends to an open O_APPEND file that the caller holds locked; a failed
// write is cut back to the size before it.
bool Append_Whole(int fd, std::string_view content, std::string_view head = {}) {
  struct stat st {};
  // The size is taken under the caller's lock, so cutting back to it removes only bytes of this
  // call. If it is unknown, nothing is cut.
  const bool measured = ::fstat(fd, &st) == 0;
  if (Write_All(fd, head) && Write_All(fd, content)) return true;
  if (measured) {
    const int saved = errno;
    while (::ftruncate(fd, st.st_size) != 0 && errno == EINTR) {
    }
    errno = saved;
  }
  return false;
}

}  // namespace

bool Lock_Open_File(int fd) {
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return false;
  return true;
}

bool Append_File_Locked(const std::filesystem::path& file, std::string_view content) {
  FileLock lock(file, FileLock::Mode::Exclusive);
  if (!lock.held()) return false;
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, New_File_Mode(file));
  if (fd < 0) return false;
  bool ok = Append_Whole(fd, content);
  ok = (::close(fd) == 0) && ok;
  return ok;
}

AppendFile::~AppendFile() { Close(); }

void AppendFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

bool AppendFile::Append(const std::filesystem::path& file, std::string_view content, bool sync,
                        std::string_view first) {
  FileLock lock(file, FileLock::Mode::Exclusive);
  if (!lock.held()) return false;
  if (fd_ >= 0) {
    struct stat open_now {};
    struct stat named {};
    // A descriptor follows its inode, not the name, so device and inode are compared to see
    // whether the name still leads to the open file. The check runs under the lock, so a writer
    // that takes the same lock cannot swap the file between it and the write.
    const bool same = path_ == file && ::fstat(fd_, &open_now) == 0 && ::stat(file.c_str(), &named) == 0 &&
                      open_now.st_dev == named.st_dev && open_now.st_ino == named.st_ino;
    if (!same) Close();
  }
  bool created = false;
  if (fd_ < 0) {
    struct stat before {};
    created = ::stat(file.c_str(), &before) != 0;
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, New_File_Mode(file));
    if (fd_ < 0) return false;
    path_ = file;
  }
  struct stat now {};
  // Size decides, not creation: a file whose first write was cut back is empty again and still
  // gets the head next time.
  const bool empty = !first.empty() && ::fstat(fd_, &now) == 0 && now.st_size == 0;
  // The head and the content are cut back together when either fails.
  bool ok = Append_Whole(fd_, content, empty ? first : std::string_view());
  if (ok && sync) ok = ::fdatasync(fd_) == 0;
  // A new file's name is durable only once its folder is synced.
  if (ok && sync && created) ok = Sync_Folder(file.parent_path());
  if (!ok) Close();
  return ok;
}

namespace {

// Cuts off a last line that has no end (the open file is locked) and tells
// it in `tail`. False when the file cannot be read or cut.
bool Cut_Torn_Tail(int fd, TornTail& tail) {
  tail = TornTail{};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  // The whole lines end at the last line end; read backwards to find it.
  off_t keep = st.st_size;
  bool found = false;
  char block[4096];
  // Each round looks at up to 4096 bytes before `keep`. With 10000 bytes and the last line end at
  // offset 4999, the first round covers 5904 to 9999 and finds none; the second starts at 1808,
  // stops with k = 3192 and sets `keep` to 5000, so 5000 bytes are torn. Without any line end
  // `keep` reaches 0 and the whole file is the tail.
  while (!found && keep > 0) {
    const off_t from = keep > static_cast<off_t>(sizeof block) ? keep - static_cast<off_t>(sizeof block) : 0;
    const ssize_t n = ::pread(fd, block, static_cast<size_t>(keep - from), from);
    if (n < 0 && errno == EINTR) continue;
    if (n != keep - from) return false;
    ssize_t k = n;
    while (k > 0 && block[k - 1] != '\n' && block[k - 1] != '\r') --k;
    keep = from + k;
    found = k > 0;
  }
  if (keep == st.st_size) return true;
  tail.size = static_cast<std::uintmax_t>(st.st_size - keep);
  tail.start.resize(static_cast<size_t>(std::min<std::uintmax_t>(tail.size, TornTail::kStartBytes)));
  if (::pread(fd, tail.start.data(), tail.start.size(), keep) != static_cast<ssize_t>(tail.start.size()))
    return false;
  return ::ftruncate(fd, keep) == 0;
}

}  // namespace

bool Append_File_Self_Locked(const std::filesystem::path& file, std::string_view content, TornTail* torn_tail,
                             bool* created) {
  // Opened without creating first, so that a creation is known for sure.
  int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  bool made = false;
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, New_File_Mode(file));
    made = fd >= 0;
  }
  if (created) *created = made;
  if (fd < 0) return false;
  bool ok = Lock_Open_File(fd);
  // Cut under the lock and before the append: without the lock, an unfinished line could be one
  // that another writer is still writing.
  if (ok && torn_tail) ok = Cut_Torn_Tail(fd, *torn_tail);
  ok = ok && Append_Whole(fd, content);
  ok = (::close(fd) == 0) && ok;  // closing releases the lock
  return ok;
}

std::string System_Reason(int error) {
  return error != 0 ? std::strerror(error) : "no reason given by the system";
}

bool Is_Plain_File_Name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::string_view Skip_Bom(std::string_view text) {
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

std::vector<std::string_view> Split_Line_Views(std::string_view text) {
  std::vector<std::string_view> lines;
  text = Skip_Bom(text);
  size_t start = 0;
  // A text ending in a line end gives no empty last line, while empty lines inside count:
  // "a\n\nb\n" gives "a", "" and "b".
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> Split_Lines(std::string_view text) {
  const std::vector<std::string_view> views = Split_Line_Views(text);
  return {views.begin(), views.end()};
}

std::optional<std::vector<std::string>> Read_Lines(const std::filesystem::path& file) {
  auto text = Read_File(file);
  if (!text) return std::nullopt;
  // Copies are needed here, since the text read ends with this function.
  return Split_Lines(*text);
}

}  // namespace ovira
