#include "main/intake/hand_off_intake.h"
#include "main/intake/intake_file_parts.h"
#include "main/intake/file_line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <exception>
#include <optional>
#include <utility>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "platform/file_release.h"
#include "platform/kill_point.h"
#include "shared/file_helpers.h"
#include "shared/text.h"

namespace ovira {

using namespace intake_parts;

namespace {

// The failure last logged per hand-off file. The intake tries a failing file
// at every batch: its failure is logged once, and again when the reason
// changes, and the file's recovery once.
std::map<std::string, std::string, std::less<>>& Hand_Off_Failures() {
  static std::map<std::string, std::string, std::less<>> failures;
  return failures;
}

HandOffLines Failed(const std::filesystem::path& file, std::string_view what, int error) {
  const std::string text = std::string(what) + (error != 0 ? ": " + System_Reason(error) : "");
  std::string& last = Hand_Off_Failures()[file.string()];
  if (last != text)
    Diag_Log(DiagEvent::Intake, "hand-off file " + file.string() + " " + text + "; left for the next batch");
  last = text;
  return HandOffLines{HandOffTake::Failed, {}};
}

HandOffLines Recovered(const std::filesystem::path& file, HandOffLines lines) {
  auto& failures = Hand_Off_Failures();
  const auto it = failures.find(file.string());
  if (it != failures.end()) {
    Diag_Log(DiagEvent::Intake, "hand-off file " + file.string() + " is taken again");
    failures.erase(it);
  }
  return lines;
}

// The end of the file's last line that has its end (CR or LF), read back
// from the file's end: 0 when no line has one, -1 when it cannot be read.
off_t Whole_Lines_End(int fd, off_t size) {
  std::string block;
  for (off_t end = size; end > 0;) {
    const off_t from = std::max<off_t>(0, end - 65536);
    if (!Read_At(fd, from, static_cast<std::size_t>(end - from), block)) return -1;
    const std::size_t last = block.find_last_of("\r\n");
    if (last != std::string::npos) return from + static_cast<off_t>(last) + 1;
    end = from;
  }
  return 0;
}

// A take logs this many of the lines it passes over one by one, and counts
// the rest.
constexpr std::size_t kPassedOverLogged = 10;

// The site and file a take's log lines name.
std::string Hand_Off_Place(const std::filesystem::path& file, const HandOffKeeper* keeper) {
  const std::string name = file.filename().string();
  return keeper && !keeper->site.empty() ? "site " + keeper->site + ", " + name : name;
}

}  // namespace

HandOffLines Take_Hand_Off_File(const std::filesystem::path& file, long room, const HandOffKeeper* keeper) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return Recovered(file, {});
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Recovered(file, {}) : Failed(file, "could not be opened", errno);
  FdCloser closer(fd);
  // The lock is on the file itself, so that any writer that appends under
  // flock on it waits; closing the file releases it.
  if (!Lock_Open_File(fd)) return Failed(file, "could not be locked", errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Failed(file, "could not be measured", errno);
  if (st.st_size <= kHandOffMinimumBytes) return Recovered(file, {});
  // A last line without its end is not taken: cut short, it may read as a
  // whole record of another number. It stays for its writer to finish (or
  // for its collector to take out before the next line).
  const off_t whole = Whole_Lines_End(fd, st.st_size);
  if (whole < 0) return Failed(file, "could not be read", errno);
  if (whole == 0) return Recovered(file, {});
  // The unfinished last line is put back after the cut. One longer than
  // any record is no record its writer is still writing: it is let go of,
  // with its start in the log, rather than held.
  std::string unended;
  std::string long_tail;  // the start of an unfinished line too long to put back
  const auto tail = static_cast<std::uint64_t>(st.st_size - whole);
  if (tail > kLongestRecordLine) {
    if (!Read_At(fd, whole, kLongLineStartBytes, long_tail)) return Failed(file, "could not be read", errno);
  } else if (!Read_At(fd, whole, static_cast<std::size_t>(tail), unended)) {
    return Failed(file, "could not be read", errno);
  }
  // Read a line at a time: a keeper is handed the lines in runs as they
  // come, so a long file is never held whole, and a line longer than any
  // record is passed over alone.
  HandOffLines taken{HandOffTake::Taken, {}, 0};
  const bool keeping = keeper && keeper->keep;
  auto undo = [keeper] {
    if (keeper && keeper->undo) keeper->undo();
  };
  std::vector<std::string> run;
  std::size_t run_bytes = 0;
  const auto keep_run = [&] {
    taken.count += run.size();
    const bool kept = keeper->keep(run, static_cast<std::uintmax_t>(whole));
    run.clear();
    run_bytes = 0;
    return kept;
  };
  // Lines passed over, logged once the take is done: their lengths and
  // starts, the first few of them.
  std::vector<std::pair<std::uint64_t, std::string>> passed_over;
  std::size_t more_passed_over = 0;
  errno = 0;
  FileLineReader reader(fd, 0, static_cast<std::uint64_t>(whole), kLongestRecordLine, true);
  for (FileLine line; reader.Next(line);) {
    if (line.too_long) {
      if (passed_over.size() < kPassedOverLogged)
        passed_over.emplace_back(line.length, line.text);
      else
        ++more_passed_over;
      continue;
    }
    (keeping ? run : taken.lines).emplace_back(line.text);
    run_bytes += line.text.size();
    // Emptied only once its lines are durable on the intake's side, and
    // still under the lock, so no appended line falls between the read and
    // the truncation and a crash after it loses none.
    if (keeping && run_bytes >= kTakeRunBytes && !keep_run()) {
      const int error = errno;
      undo();
      return Failed(file, "could not be kept in the intake file", error);
    }
  }
  if (reader.Failed()) {
    const int error = errno;
    undo();
    return Failed(file, "could not be read", error);
  }
  if (keeping && !run.empty() && !keep_run()) {
    const int error = errno;
    undo();
    return Failed(file, "could not be kept in the intake file", error);
  }
  if (!keeping) {
    taken.count = taken.lines.size();
    if (static_cast<long>(taken.count) > room) return Failed(file, "has more lines than the batch can take", 0);
  } else if (keeper->seal && !keeper->seal()) {
    const int error = errno;
    undo();
    return Failed(file, "could not be kept in the intake file", error);
  }
  if (::ftruncate(fd, 0) != 0) {
    const int error = errno;
    undo();
    return Failed(file, "could not be emptied", error);
  }
  const std::string place = Hand_Off_Place(file, keeper);
  for (const auto& [length, start] : passed_over) Log_Passed_Over(place, length, start, "a line");
  if (more_passed_over > 0)
    Diag_Log(DiagEvent::Intake, place + ": " + std::to_string(more_passed_over) +
                                    " more lines longer than any record are passed over");
  if (!long_tail.empty()) Log_Passed_Over(place, tail, long_tail, "a last line without its end");
  if (!unended.empty() && ::pwrite(fd, unended.data(), unended.size(), 0) != static_cast<ssize_t>(unended.size()))
    Diag_Log(DiagEvent::Intake, "hand-off file " + file.string() + ": a last line without its end could not be put back (" +
                                    System_Reason(errno) + "): \"" + Printable_Excerpt(unended) +
                                    "\"");
  // The emptying is made durable too: once the batch end has emptied the
  // intake file, a power cut must not bring the taken lines back here.
  if (keeper && ::fdatasync(fd) != 0)
    Diag_Log(DiagEvent::Intake, "hand-off file " + file.string() + " emptied but not synced: " + System_Reason(errno));
  return Recovered(file, std::move(taken));
}

}  // namespace ovira
