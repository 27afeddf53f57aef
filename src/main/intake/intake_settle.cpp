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

// The lines of a hand-off file's first `bytes` bytes as the take cut them:
// trimmed, and a line longer than any record passed over as the take
// passed it over.
class HandOffStart {
 public:
  // False when the file cannot be read or is shorter than `bytes`.
  bool Open(const std::filesystem::path& file, std::uintmax_t bytes) {
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || static_cast<std::uintmax_t>(st.st_size) < bytes) return false;
    reader_.emplace(fd_, 0, bytes, kLongestRecordLine, true);
    return true;
  }
  ~HandOffStart() {
    if (fd_ >= 0) ::close(fd_);
  }
  // The next line; false when none is left or the file could not be read.
  bool Next(std::string& line) {
    if (!reader_) return false;
    for (FileLine there; reader_->Next(there);) {
      if (there.too_long) continue;
      line = Trim_Blanks(there.text);
      return true;
    }
    return false;
  }

 private:
  int fd_ = -1;
  std::optional<FileLineReader> reader_;
};

// Whether a take's lines still stand in its hand-off file: the file still
// begins with the bytes the take read and these give the take's lines (it
// was never emptied after its lines were kept here). Compared as the take's
// lines come, by its whole lines only: a stop may have cut the copy's last
// write short, and a power cut may have left its unsynced end as zero
// bytes, so lines of no intake form, a last line without its end and lines
// where zero bytes stand for what was written compare with nothing. Behind
// such damage, which may have taken line ends with it, a whole line is
// looked for further on in the hand-off file.
class TakeStillInHandOff {
 public:
  explicit TakeStillInHandOff(const TakeLine& take) : name_(take.hand_off_name) {
    open_ = start_.Open(App_File(take.hand_off_name), take.bytes);
  }
  void Line(const FileLine& copy, std::uint64_t id, std::string_view taken) {
    ++lines_;
    if (!open_) return;
    if (id == 0 || !copy.ended || copy.too_long) {
      damaged_ = true;
      return;
    }
    const std::size_t zero = taken.find('\0');
    if (!damaged_) {
      if (!Next_There()) return;
      if (there_ == taken) return;
      // Zero bytes from some place on, where the line the hand-off file
      // holds was being written: the copy's unsynced end.
      if (zero == std::string_view::npos || !std::string_view(there_).starts_with(taken.substr(0, zero))) {
        open_ = false;
        return;
      }
      damaged_ = true;
      return;
    }
    if (zero != std::string_view::npos) return;
    while (Next_There())
      if (there_ == taken) return;
  }
  bool Still_There() const { return open_ && lines_ > 0; }
  std::size_t Lines() const { return lines_; }
  const std::string& Name() const { return name_; }

 private:
  bool Next_There() {
    if (start_.Next(there_)) return true;
    open_ = false;
    return false;
  }
  std::string name_;
  HandOffStart start_;
  bool open_ = false;
  bool damaged_ = false;
  std::size_t lines_ = 0;
  std::string there_;
};

// The site digit a channel marker names; 0 when the line is none.
std::size_t Marker_Site(std::string_view text) {
  if (text.find(kChannelMarkerText) == std::string_view::npos || text.empty()) return 0;
  const char last = text.back();
  return last >= '1' && last <= '9' ? static_cast<std::size_t>(last - '0') : 0;
}

// What a first reading of the intake file an earlier run left finds: the
// highest identity, which takes are still in their hand-off files (their
// lines are taken from there and left out here), and per site the last line
// whose call the journal holds.
struct IntakeFilePlan {
  std::uint64_t highest = 0;
  std::vector<bool> take_left_out;  // per take, in file order
  std::array<std::uint64_t, 10> last_journaled{};
};

// The kept lines' sites and journaled marks, line by line.
struct SiteMarks {
  std::size_t site = 0;
  std::array<std::uint64_t, 10> last_journaled{};
  void Line(std::uint64_t id, std::string_view text, const PendingQueue& queue) {
    if (const std::size_t marker = Marker_Site(text); marker != 0) site = marker;
    if (id != 0 && queue.journaled_sources.contains(id)) last_journaled[site] = std::max(last_journaled[site], id);
  }
};

// The intake file's lines, cut as the slice reader cuts them.
FileLineReader Intake_File_Lines(int fd) {
  struct stat st {};
  const std::uint64_t size = ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  return FileLineReader(fd, 0, size, kLongestIntakeLine, true);
}

// Reads the file once for its plan; false when it could not be read.
bool Plan_Intake_File(int fd, const PendingQueue& queue, IntakeFilePlan& plan) {
  FileLineReader runs = Intake_File_Lines(fd);
  SiteMarks kept;           // over the lines kept so far
  SiteMarks in_take;        // over the take's lines, kept only with the take
  std::optional<TakeStillInHandOff> take;
  bool first_of_take = false;
  const auto end_take = [&] {
    if (!take) return;
    const bool left_out = take->Still_There();
    plan.take_left_out.push_back(left_out);
    if (left_out)
      Diag_Log(DiagEvent::Intake, std::to_string(take->Lines()) + " lines of the intake file of the last run are still in " +
                                      take->Name() + " and are taken from there");
    else
      kept = in_take;
    take.reset();
  };
  for (FileLine line; runs.Next(line);) {
    if (line.too_long) {
      // No take writes such a line: damage, passed over whatever the plan.
      Log_Passed_Over("the intake file of the last run", line.length, line.text, "a line");
      if (take) take->Line(line, 0, {});
      continue;
    }
    const auto [id, text] = Intake_File_Line_Parts(line.text);
    plan.highest = std::max(plan.highest, id);
    if (line.text.starts_with(kTakeLinePrefix)) {
      end_take();
      // A take line of a broken form names no take: it is dropped, and the
      // lines after it stand alone.
      if (const std::optional<TakeLine> parsed = Parse_Take_Line(line.text)) {
        take.emplace(*parsed);
        in_take = kept;
        first_of_take = true;
      }
      continue;
    }
    if (!take) {
      kept.Line(id, text, queue);
      continue;
    }
    in_take.Line(id, text, queue);
    // The take's lines as the hand-off file holds them: the channel marker
    // in front of them is the intake's own.
    const bool own_marker = first_of_take && text.find(kChannelMarkerText) != std::string_view::npos;
    first_of_take = false;
    if (own_marker) continue;
    take->Line(line, id, text);
  }
  end_take();
  plan.last_journaled = kept.last_journaled;
  return !runs.Failed();
}

// The intake file's lines still to parse, each behind the channel marker of
// its site, given to `put` one by one: a line is passed over when the held
// lines' mark covers it or a later line of its site has its call in the
// journal (every line of a site before that one was handled, and a site's
// record never spans a call of its own). Lines of a broken form (a write cut
// short) have no identity and are parsed again. False when the file could
// not be read.
struct SettleCounts {
  std::size_t put = 0;     // lines put, markers included
  std::size_t again = 0;   // lines to parse again, markers left out
  std::size_t passed = 0;  // lines passed over
};
template <typename Put>
bool Lines_Still_To_Parse(int fd, const IntakeFilePlan& plan, const IntakeState& in, SettleCounts& counts, Put put) {
  counts = {};
  FileLineReader runs = Intake_File_Lines(fd);
  std::size_t take = 0;
  bool in_left_out_take = false;
  std::size_t site = 0;
  std::size_t marked_site = 0;  // the site of the last marker put out
  std::array<std::optional<std::pair<std::uint64_t, std::string>>, 10> last_marker{};
  for (FileLine line; runs.Next(line);) {
    if (line.too_long) continue;  // logged by the plan
    if (line.text.starts_with(kTakeLinePrefix)) {
      in_left_out_take = Parse_Take_Line(line.text) && take < plan.take_left_out.size() && plan.take_left_out[take++];
      continue;
    }
    if (in_left_out_take) continue;
    const auto [id, text] = Intake_File_Line_Parts(line.text);
    if (const std::size_t marker = Marker_Site(text); marker != 0) {
      site = marker;
      last_marker[marker].emplace(id, std::string(text));
      continue;
    }
    if (text.find(kChannelMarkerText) != std::string_view::npos) continue;
    if (id != 0 && (id <= in.held_through || id <= plan.last_journaled[site])) {
      ++counts.passed;
      continue;
    }
    if (site != marked_site) {
      // The marker that opened this site's lines in the file.
      if (const auto& marker = last_marker[site]) {
        if (!put(marker->first, marker->second)) return false;
        ++counts.put;
      }
      marked_site = site;
    }
    if (!put(id, text)) return false;
    ++counts.put;
    ++counts.again;
  }
  return !runs.Failed();
}

}  // namespace

bool Settle_Intake_File(IntakeState& in, PendingQueue& queue) {
  if (in.bIntake_File_Read) return true;
  const std::filesystem::path file = Intake_File();
  std::error_code ec;
  queue.last_identity = std::max(queue.last_identity, in.held_through);
  if (!std::filesystem::exists(file, ec) && !ec) {
    in.bIntake_File_Read = true;
    Release_Journal_Cut(queue);
    return true;
  }
  const auto open_file = [&file] { return ::open(file.c_str(), O_RDONLY | O_CLOEXEC); };
  IntakeFilePlan plan;
  {
    const int fd = open_file();
    const FdCloser closer(fd);
    if (fd >= 0) Kill_Point("settle-entered");
    if (fd < 0 || !Plan_Intake_File(fd, queue, plan)) {
      // Nothing to settle can be read (a folder in its place): its writes
      // fail too, logged by the takes, which leave their hand-off files.
      in.bIntake_File_Read = true;
      Release_Journal_Cut(queue);
      return true;
    }
  }
  // Identities given from now on lie above every one of the file, even
  // when the clock has gone back since the last run.
  queue.last_identity = std::max(queue.last_identity, plan.highest);
  // The file is read a run at a time and the settled file made a run of
  // lines at a time, so that a long backlog left by a kill is never held
  // whole: once to see whether it differs from the file, and once more to
  // write it. False when the file could not be read or a piece not taken.
  SettleCounts settled;
  const auto settled_text = [&](const FilePieceWriter& take) {
    constexpr std::size_t kPieceBytes = 1 << 20;
    const int fd = open_file();
    const FdCloser closer(fd);
    if (fd < 0) return false;
    std::string piece;
    const bool read = Lines_Still_To_Parse(fd, plan, in, settled, [&](std::uint64_t id, std::string_view line) {
      Append_Intake_File_Line(piece, id, line);
      if (piece.size() < kPieceBytes) return true;
      const bool taken = take(piece);
      piece.clear();
      return taken;
    });
    return read && (piece.empty() || take(piece));
  };
  bool same = true;
  {
    const int old_fd = open_file();
    const FdCloser closer(old_fd);
    if (old_fd < 0) return false;
    off_t compared = 0;
    std::string old_piece;
    // Every line is gone through, whatever the first difference: the counts
    // decide how the file is written.
    if (!settled_text([&](std::string_view piece) {
          same = same && Read_At(old_fd, compared, piece.size(), old_piece) && old_piece == piece;
          compared += static_cast<off_t>(piece.size());
          return true;
        }))
      return false;
    struct stat st {};
    same = same && ::fstat(old_fd, &st) == 0 && compared == st.st_size;
  }
  if (!same) {
    errno = 0;
    const bool written = settled.again == 0 ? Empty_Intake_File() : Replace_File_With(file, settled_text);
    if (!written) return false;
    Kill_Point("settle-renamed");
  }
  if (settled.again > 0 || settled.passed > 0)
    Diag_Log(DiagEvent::Intake, "intake file of the last run: " + std::to_string(settled.again) + " lines parsed again, " +
                                    std::to_string(settled.passed) + " passed over (their calls are journaled)");
  in.recovered_lines = settled.again > 0 ? settled.put : 0;
  std::array<bool, 10> spent{};
  for (std::size_t n = 1; n < spent.size(); ++n) spent[n] = plan.last_journaled[n] > in.held_through;
  in.held_lines_spent = spent;
  in.bIntake_File_Read = true;
  // The passed-over lines have left the intake file: the journal's lines
  // of their calls may go now.
  Release_Journal_Cut(queue);
  return true;
}

}  // namespace ovira
