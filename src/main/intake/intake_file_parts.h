#pragma once
// The pieces of the intake's own file that the take of the hand-off files,
// the settling of the last run's intake file and the batches share: its line
// forms, the take line, reads at a place, the log line of a line passed
// over, and a take's append to the file (the lines themselves are cut by
// file_line_reader.h). Used inside main/intake only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/intake/hand_off_intake.h"
#include "platform/file_io.h"

namespace ovira::intake_parts {

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;
};

bool Write_All_Bytes(int fd, std::string_view data);

// One take's lines appended to the intake file in runs, synced once at the
// end; taken back (the file cut to its length before) when the take fails.
class IntakeFileAppend {
 public:
  IntakeFileAppend() = default;
  ~IntakeFileAppend() {
    if (fd_ >= 0) ::close(fd_);
  }
  IntakeFileAppend(const IntakeFileAppend&) = delete;
  IntakeFileAppend& operator=(const IntakeFileAppend&) = delete;

  bool Write(std::string_view text) {
    if (fd_ < 0 && !Open()) return false;
    if (Write_All_Bytes(fd_, text)) return true;
    Undo();
    return false;
  }
  bool Seal() {
    if (fd_ < 0) return true;
    if (::fdatasync(fd_) != 0) {
      Undo();
      return false;
    }
    if (created_) Sync_Folder(Intake_File().parent_path());
    return true;
  }
  void Undo() {
    if (fd_ < 0) return;
    const int error = errno;  // the reason, for the caller
    if (::ftruncate(fd_, end_before_) == 0) ::fdatasync(fd_);
    errno = error;
  }

 private:
  bool Open() {
    const std::filesystem::path file = Intake_File();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    created_ = !std::filesystem::exists(file, ec);
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return false;
    end_before_ = st.st_size;
    return true;
  }
  int fd_ = -1;
  off_t end_before_ = 0;
  bool created_ = false;
};

// "#<identity>#<line>" and its line end, appended to `out` or as a line.
void Append_Intake_File_Line(std::string& out, std::uint64_t id, std::string_view text);
std::string Intake_File_Line(std::uint64_t id, std::string_view text);
// "#<identity>#<line>"; a line without the prefix has identity 0. The
// line's text is a view into `line`.
std::pair<std::uint64_t, std::string_view> Intake_File_Line_Parts(std::string_view line);
std::pair<std::uint64_t, std::string> Parse_Intake_File_Line(std::string_view line);

constexpr std::string_view kTakeLinePrefix = "@take@";

// "@take@<bytes>@<hand-off file name>" and its line end.
std::string Take_Line(std::uintmax_t bytes, const std::string& hand_off_name);

struct TakeLine {
  std::uintmax_t bytes = 0;
  std::string hand_off_name;  // a file name in the installation folder
};

// A take line's bytes and file; nothing when the line is not one (or names
// anything but a plain file name).
std::optional<TakeLine> Parse_Take_Line(std::string_view line);

// `n` bytes of the file from `at` into `into`; false on a read failure or a
// file that ends before them.
bool Read_At(int fd, off_t at, std::size_t n, std::string& into);

// One diagnostic line for a line passed over: where it was, what it was,
// its length and a short printable start of it.
void Log_Passed_Over(std::string_view where, std::uint64_t length, std::string_view start, std::string_view what);

// A take hands its lines to the intake file in runs of this many bytes.
constexpr std::size_t kTakeRunBytes = 1 << 20;

// The next slice of the intake file's lines that no batch has had yet (see
// intake_file.cpp), each given to `put` with its identity.
void Read_Intake_Slice(IntakeState& in, const std::function<void(std::string, std::uint64_t)>& put);

}  // namespace ovira::intake_parts
