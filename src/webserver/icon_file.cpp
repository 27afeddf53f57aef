/*
 * Opens one regular file in a folder and hands out its bytes piece by piece. Open_In makes the
 * object, which owns the descriptor from then on: a move passes it on and the destructor closes
 * it. The size is the one fstat gave at opening, while Read_Piece goes by what read() returns.
 */
#include "webserver/icon_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/app_path.h"

namespace ovira {

std::filesystem::path Web_Icon_Path() { return App_File("Setting/favicon.ico"); }

std::optional<SendFile> SendFile::Open_In(const std::filesystem::path& folder, const std::string& name) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return std::nullopt;
  // Non-blocking, so that a pipe planted under the name cannot stall the
  // server in open(); anything but a regular file is refused next.
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  ::close(dir);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return SendFile(fd, static_cast<uint64_t>(st.st_size));
}

// The source is left with -1, so that its destructor does not close the descriptor now held here.
SendFile::SendFile(SendFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

SendFile& SendFile::operator=(SendFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

SendFile::~SendFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool SendFile::Read_Piece(std::string& piece, size_t max) {
  // read() may give less than asked, so the loop goes on until the piece is full or the file ends:
  // 10 bytes read with a `max` of 4 come as 4, 4, 2 and then 0 bytes.
  piece.resize(max);
  size_t got = 0;
  while (got < max) {
    const ssize_t n = ::read(fd_, piece.data() + got, max - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      piece.clear();
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  piece.resize(got);
  return true;
}

std::optional<SendFile> Open_Web_Icon() {
  const std::filesystem::path path = Web_Icon_Path();
  return SendFile::Open_In(path.parent_path(), path.filename().string());
}

}  // namespace ovira
