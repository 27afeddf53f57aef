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

namespace intake_parts {

bool Write_All_Bytes(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void Append_Intake_File_Line(std::string& out, std::uint64_t id, std::string_view text) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
  out.push_back('#');
  out.append(digits, end);
  out.push_back('#');
  out.append(text);
  out.push_back('\n');
}

std::string Intake_File_Line(std::uint64_t id, std::string_view text) {
  std::string line;
  Append_Intake_File_Line(line, id, text);
  return line;
}

// "#<identity>#<line>"; a line without the prefix has identity 0. The
// line's text is a view into `line`.
std::pair<std::uint64_t, std::string_view> Intake_File_Line_Parts(std::string_view line) {
  if (line.size() >= 2 && line[0] == '#') {
    const std::size_t end = line.find('#', 1);
    std::uint64_t id = 0;
    if (end != std::string_view::npos && end > 1) {
      const auto [stop, ec] = std::from_chars(line.data() + 1, line.data() + end, id);
      if (ec == std::errc() && stop == line.data() + end) return {id, line.substr(end + 1)};
    }
  }
  return {0, line};
}

std::pair<std::uint64_t, std::string> Parse_Intake_File_Line(std::string_view line) {
  const auto [id, text] = Intake_File_Line_Parts(line);
  return {id, std::string(text)};
}

std::string Take_Line(std::uintmax_t bytes, const std::string& hand_off_name) {
  return std::string(kTakeLinePrefix) + std::to_string(bytes) + "@" + hand_off_name + "\n";
}

// A take line's bytes and file; nothing when the line is not one (or names
// anything but a plain file name).
std::optional<TakeLine> Parse_Take_Line(std::string_view line) {
  if (!line.starts_with(kTakeLinePrefix)) return std::nullopt;
  line.remove_prefix(kTakeLinePrefix.size());
  const std::size_t at = line.find('@');
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  TakeLine take;
  const auto [stop, ec] = std::from_chars(line.data(), line.data() + at, take.bytes);
  if (ec != std::errc() || stop != line.data() + at) return std::nullopt;
  take.hand_off_name = std::string(line.substr(at + 1));
  if (!Is_Plain_File_Name(take.hand_off_name)) return std::nullopt;
  return take;
}

void Log_Passed_Over(std::string_view where, std::uint64_t length, std::string_view start, std::string_view what) {
  Diag_Log(DiagEvent::Intake, std::string(where) + ": " + std::string(what) + " of " + std::to_string(length) +
                                  " bytes, longer than any record, is passed over; it begins \"" +
                                  Printable_Excerpt(start) + "\"");
}

// `n` bytes of the file from `at` into `into`; false on a read failure or a
// file that ends before them.
bool Read_At(int fd, off_t at, std::size_t n, std::string& into) {
  into.resize(n);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, into.data() + got, n - got, at + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

// The next slice of the intake file's lines that no batch has had yet: up
// to kIntakeSliceLines lines, the channel markers among them not counted,
// behind the marker in force where the slice begins. Take lines are passed
// over. Lines stay in the file until the batch end that follows their
// slice; only the place to read from moves on.
void Read_Intake_Slice(IntakeState& in, const std::function<void(std::string, std::uint64_t)>& put) {
  const int fd = ::open(Intake_File().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    in.bIntake_Lines_Waiting = false;
    return;
  }
  FdCloser closer(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;  // tried again at the next batch
  const auto size = static_cast<std::uint64_t>(st.st_size);
  long lines = 0;
  bool marked = false;  // a marker is in front of the slice's lines
  FileLineReader reader(fd, in.intake_file_read_at, size, kLongestIntakeLine);
  FileLine line;
  while (lines < kIntakeSliceLines && reader.Next(line)) {
    in.intake_file_read_at = line.end;
    if (!line.ended) {
      // A last line without its end: a write cut short, never a line of a
      // take (each is written whole or taken back). Passed over.
      Diag_Log(DiagEvent::Intake, "the intake file ends in a line without its end; it is passed over");
      break;
    }
    if (line.too_long) {
      // No take writes such a line: damage in the file. It costs only itself.
      const std::string& marker = in.slice_site_marker.second;
      const std::string site = marker.empty() ? std::string("?") : marker.substr(marker.size() - 1);
      Log_Passed_Over("site " + site + ", " + Intake_File().filename().string(), line.length, line.text, "a line");
      continue;
    }
    if (line.text.starts_with(kTakeLinePrefix)) continue;
    auto [id, entry] = Parse_Intake_File_Line(line.text);
    if (entry.find(kChannelMarkerText) != std::string::npos) {
      in.slice_site_marker = {id, entry};
      marked = true;
    } else {
      if (!marked && !in.slice_site_marker.second.empty()) put(in.slice_site_marker.second, in.slice_site_marker.first);
      marked = true;
      ++lines;
    }
    put(std::move(entry), id);
  }
  // A read that failed is tried again from the same place at the next batch.
  in.bIntake_Lines_Waiting = in.intake_file_read_at < size;
}

}  // namespace intake_parts

using namespace intake_parts;

std::filesystem::path Intake_File() { return App_File("Temp/Intake.Tmp"); }

namespace {

bool Truncate_Intake_File(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  FdCloser closer(fd);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size == 0) return true;
  return ::ftruncate(fd, 0) == 0 && ::fdatasync(fd) == 0;
}

}  // namespace

bool Empty_Intake_File() {
  const std::filesystem::path file = Intake_File();
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 && errno == ENOENT) return true;
  // A long file is replaced by an empty one rather than cut, so that its
  // blocks are freed in the background, not while the window waits.
  const bool long_file = static_cast<std::uintmax_t>(st.st_size) >= kReleaseInBackgroundBytes;
  if (!(long_file ? Replace_File(file, "") : Truncate_Intake_File(file))) {
    Diag_Log(DiagEvent::Intake, "could not empty " + file.string() +
                                    "; its lines are read again at the next start, journaled calls passed over");
    return false;
  }
  return true;
}

}  // namespace ovira
