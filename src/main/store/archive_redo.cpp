/*
 * Writes and reads the journal's form of raw archive lines, and at start-up brings the archive
 * files up to what the journal names. Each journal line holds the file length before it, so
 * comparing that with the file's present length tells whether the line is there, cut short or
 * missing. Files are synced once, after all lines are handled.
 */
#include "main/store/archive_redo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <optional>
#include <set>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"

namespace ovira {

namespace {

// file and line are views into the parsed text, which must outlive this.
struct RedoLine {
  std::uintmax_t end_before = 0;
  std::string_view file;
  std::string_view line;
};

std::optional<RedoLine> Parse_Redo_Line(std::string_view text) {
  if (!text.starts_with(kArchiveRedoPrefix)) return std::nullopt;
  text.remove_prefix(kArchiveRedoPrefix.size());
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  RedoLine r;
  const auto [stop, ec] = std::from_chars(text.data(), text.data() + at, r.end_before);
  // The number must fill the whole field; "12x" is refused, not read as 12.
  if (ec != std::errc() || stop != text.data() + at) return std::nullopt;
  text.remove_prefix(at + 1);
  const std::size_t file_end = text.find('@');
  if (file_end == std::string_view::npos) return std::nullopt;
  r.file = text.substr(0, file_end);
  if (!Is_Plain_File_Name(r.file)) return std::nullopt;
  r.line = text.substr(file_end + 1);
  return r;
}

// Goes on after a short write or an interrupting signal. A write of 0 bytes counts as failure, or
// the loop might never end.
bool Write_Whole(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Syncs the archive files the redo wrote, and their folder when it made one
// of them: the journal that names the lines may be cut after this.
void Sync_Redone(const std::set<std::filesystem::path>& files, bool made) {
  for (const auto& file : files)
    if (!Sync_File(file))
      Diag_Log(DiagEvent::Archive, "cannot sync the raw archive " + file.string() + ": " + System_Reason(errno));
  if (made && !(Sync_Folder(App_File("Record")) && Sync_Folder(App_Path())))
    Diag_Log(DiagEvent::Archive, "cannot sync the folder of the raw archives: " + System_Reason(errno));
}

}  // namespace

void Append_Archive_Redo_Line(std::string& out, std::uintmax_t end_before, std::string_view file,
                              std::string_view line) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, end_before).ptr;
  out += kArchiveRedoPrefix;
  out.append(digits, static_cast<std::size_t>(end - digits));
  out += '@';
  out += file;
  out += '@';
  out += line;
  out += '\n';
}

bool Is_Archive_Redo_Line(std::string_view line) { return line.starts_with(kArchiveRedoPrefix); }

// The lines must come in journal order, as each length builds on the line before. With a file of
// 100 bytes, "abc" at 100 brings it to 105 with its CR LF, which is where the next line must
// start.
std::size_t Apply_Archive_Redo(std::span<const std::string> lines) {
  std::size_t written = 0;
  std::size_t changed_files = 0;
  std::set<std::filesystem::path> touched;  // files written to, synced once at the end
  bool made = false;
  for (const std::string& text : lines) {
    const std::optional<RedoLine> r = Parse_Redo_Line(text);
    if (!r) continue;
    const std::filesystem::path file = App_File("Record/" + std::string(r->file));
    const std::string bytes = std::string(r->line) + "\r\n";
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Opened without O_CREAT first, so that made tells whether a file is new and its folder needs
    // a sync too.
    int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      made = made || fd >= 0;
    }
    if (fd < 0) {
      Diag_Log(DiagEvent::Archive, "cannot write the raw archive Record/" + std::string(r->file) + ": " +
                                       System_Reason(errno));
      continue;
    }
    struct stat st {};
    const bool measured = ::fstat(fd, &st) == 0;
    const auto size = measured ? static_cast<std::uintmax_t>(st.st_size) : 0;
    bool ok = measured;
    // Only lengths are compared, not contents. For "abc" at 100, a file of 105 bytes or more has
    // the line, one of 102 is cut back to 100 and written again, and one of 98 is left alone.
    if (ok && size >= r->end_before + bytes.size()) {
      // Written before the stop.
    } else if (ok && size < r->end_before) {
      ++changed_files;
    } else if (ok) {
      // Noted before the write, so a file whose write fails halfway is synced as well.
      touched.insert(file);
      // The cut comes before the write, so nothing of the broken line stays behind. The seek is
      // needed because the file is opened at its start and not in append mode.
      ok = (size == r->end_before || ::ftruncate(fd, static_cast<off_t>(r->end_before)) == 0) &&
           ::lseek(fd, static_cast<off_t>(r->end_before), SEEK_SET) >= 0 && Write_Whole(fd, bytes);
      if (ok) ++written;
    }
    if (!ok)
      Diag_Log(DiagEvent::Archive, "cannot write the raw archive Record/" + std::string(r->file) + ": " +
                                       System_Reason(errno));
    ::close(fd);
  }
  Sync_Redone(touched, made);
  if (written > 0)
    Diag_Log(DiagEvent::Archive, std::to_string(written) +
                                     " raw archive lines named by the journal were not written before the last stop "
                                     "and are written now");
  if (changed_files > 0)
    Diag_Log(DiagEvent::Archive, std::to_string(changed_files) +
                                     " raw archive lines named by the journal are left out: their file is shorter "
                                     "than when they were journaled");
  return written;
}

}  // namespace ovira
