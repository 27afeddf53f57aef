#include "webserver/web_page_out.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/app_path.h"
#include "platform/work_stop.h"

namespace ovira {

namespace {

// Bytes gathered before they are written to the file.
constexpr size_t kWritePieceBytes = 64 * 1024;

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& folder, int err) {
  throw std::runtime_error("a page " + what + " " + folder.string() + ": " + std::strerror(err));
}

// The folder, opened without following a link; made 0700 when missing and
// made 0700 again when it is this user's and others could enter it. A
// folder of another user is refused.
int Open_Private_Folder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) Fail("folder cannot be made:", folder, errno);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) Fail("folder cannot be opened:", folder, errno);
  struct stat st {};
  if (::fstat(dir, &st) != 0 || st.st_uid != ::geteuid()) {
    ::close(dir);
    Fail("folder is not this user's:", folder, EPERM);
  }
  if ((st.st_mode & 077) != 0 && ::fchmod(dir, 0700) != 0) {
    const int err = errno;
    ::close(dir);
    Fail("folder cannot be made private:", folder, err);
  }
  return dir;
}

// A file of the folder open for reading and writing by its owner only,
// with no name left in the folder.
int Open_Nameless_File(const std::filesystem::path& folder) {
  const int dir = Open_Private_Folder(folder);
  int fd = ::openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system without nameless files: a named one, its name removed
    // at once. The folder is reached through its open descriptor, so a link
    // put in its place meanwhile leads nowhere else.
    std::string name = "/proc/self/fd/" + std::to_string(dir) + "/page-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlinkat(dir, name.substr(name.rfind('/') + 1).c_str(), 0);
  }
  const int err = errno;
  ::close(dir);
  if (fd < 0) Fail("file cannot be made in", folder, err);
  ::fchmod(fd, 0600);
  return fd;
}

}  // namespace

std::filesystem::path Web_Page_Folder() { return App_File("Temp/WebPages"); }

WebPageOut Web_Page_Out() { return WebPageOut(Web_Page_Folder(), kKeepPageInMemoryBytes); }

WebPageOut::WebPageOut(std::filesystem::path folder, size_t keep_in_memory)
    : folder_(std::move(folder)), keep_in_memory_(keep_in_memory) {}

WebPageOut::~WebPageOut() {
  if (fd_ >= 0) ::close(fd_);
}

WebPageOut& WebPageOut::Add(std::string_view bytes) {
  // A page nobody waits for any more is not written on.
  if (Work_Stop_Asked()) throw std::runtime_error("the page is no longer wanted");
  held_.append(bytes);
  if (fd_ < 0 && held_.size() > keep_in_memory_) Move_To_File();
  if (fd_ >= 0 && held_.size() >= kWritePieceBytes) Write_Held();
  return *this;
}

WebPageOut& WebPageOut::Append(WebPageBody piece) {
  if (!piece.file) return Add(piece.text);
  const uint64_t size = piece.file->Size();
  uint64_t copied = 0;
  std::string bytes;
  for (;;) {
    if (!piece.file->Read_Piece(bytes, kWritePieceBytes)) Fail("piece cannot be read back in", folder_, errno);
    if (bytes.empty()) break;
    copied += bytes.size();
    Add(bytes);
  }
  // A piece cut short would make a page shorter than it says.
  if (copied != size) Fail("piece cannot be read back whole in", folder_, EIO);
  return *this;
}

void WebPageOut::Move_To_File() {
  fd_ = Open_Nameless_File(folder_);
  Write_Held();
  // What the page held in memory is given back, not kept as a buffer.
  std::string().swap(held_);
  held_.reserve(kWritePieceBytes * 2);
}

void WebPageOut::Write_Held() {
  size_t done = 0;
  while (done < held_.size()) {
    const ssize_t n = ::write(fd_, held_.data() + done, held_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("cannot be written to a file in", folder_, n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
  written_ += done;
  held_.clear();
}

WebPageBody WebPageOut::Finish() {
  WebPageBody body;
  if (fd_ < 0) {
    body.text = std::move(held_);
    held_.clear();
    return body;
  }
  Write_Held();
  if (::lseek(fd_, 0, SEEK_SET) != 0) Fail("file cannot be read back in", folder_, errno);
  body.file = SendFile::Adopt(fd_, written_);
  fd_ = -1;
  written_ = 0;
  std::string().swap(held_);
  return body;
}

}  // namespace ovira
