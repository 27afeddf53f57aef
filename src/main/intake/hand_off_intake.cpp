#include "main/intake/hand_off_intake.h"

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

namespace {

const std::string kNoText;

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

bool Write_All_Bytes(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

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

constexpr std::string_view kTakeLinePrefix = "@take@";

std::string Take_Line(std::uintmax_t bytes, const std::string& hand_off_name) {
  return std::string(kTakeLinePrefix) + std::to_string(bytes) + "@" + hand_off_name + "\n";
}

struct TakeLine {
  std::uintmax_t bytes = 0;
  std::string hand_off_name;  // a file name in the installation folder
};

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

// A file's lines cut as Split_Line_Views cuts them (a byte-order mark in
// front left out, LF ends a line and a CR before it goes, a last line
// without an end counts), read a run at a time so that a long file is never
// held whole. A line given holds until the next one is read.
class FileLineRuns {
 public:
  explicit FileLineRuns(int fd) : fd_(fd) {}
  // The next line and whether it is the file's last; false at the end.
  bool Next(std::string_view& line, bool& last) {
    for (;;) {
      const std::size_t end = buffer_.find('\n', at_);
      if (end != std::string::npos || ended_) {
        if (end == std::string::npos && at_ >= buffer_.size()) return false;
        const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
        line_.assign(buffer_, at_, stop - at_);
        at_ = end == std::string::npos ? buffer_.size() : end + 1;
        if (!line_.empty() && line_.back() == '\r') line_.pop_back();
        // Whether more follows is known only once the next run is read.
        if (at_ >= buffer_.size() && !ended_) Read_Run();
        last = at_ >= buffer_.size() && ended_;
        line = line_;
        return true;
      }
      Read_Run();
    }
  }
  bool Failed() const { return failed_; }

 private:
  void Read_Run() {
    buffer_.erase(0, at_);
    at_ = 0;
    const std::size_t had = buffer_.size();
    buffer_.resize(had + kRunBytes);
    ssize_t n;
    do {
      n = ::read(fd_, buffer_.data() + had, kRunBytes);
    } while (n < 0 && errno == EINTR);
    if (n < 0) failed_ = true;
    if (n <= 0) ended_ = true;
    buffer_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (!begun_ && (buffer_.size() >= 3 || ended_)) {
      begun_ = true;
      at_ = static_cast<std::size_t>(Skip_Bom(buffer_).data() - buffer_.data());
    }
  }
  static constexpr std::size_t kRunBytes = 1 << 20;
  int fd_;
  std::string buffer_;
  std::string line_;
  std::size_t at_ = 0;
  bool begun_ = false;
  bool ended_ = false;
  bool failed_ = false;
};

// Cuts runs of text into lines at CR LF, CR or LF, a CR LF split between
// two runs counting once.
class LineCutter {
 public:
  void Cut(std::string_view text, std::vector<std::string>& lines) {
    std::size_t i = 0;
    while (i < text.size()) {
      if (after_cr_) {
        after_cr_ = false;
        if (text[i] == '\n') {
          ++i;
          continue;
        }
      }
      const std::size_t end = Find_Line_Break(text, i);
      if (end == std::string_view::npos) {
        line_.append(text.substr(i));
        return;
      }
      line_.append(text.substr(i, end - i));
      lines.push_back(std::move(line_));
      line_.clear();
      after_cr_ = text[end] == '\r';
      i = end + 1;
    }
  }

 // The text after the last line end.
  const std::string& Rest() const { return line_; }

 private:
  std::string line_;
  bool after_cr_ = false;
};

// The lines of a hand-off file's first `bytes` bytes, cut as the take cuts
// them (a last line without an end counts unless it is empty), read a run
// at a time.
class HandOffStart {
 public:
  // False when the file cannot be read or is shorter than `bytes`.
  bool Open(const std::filesystem::path& file, std::uintmax_t bytes) {
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || static_cast<std::uintmax_t>(st.st_size) < bytes) return false;
    left_ = bytes;
    return true;
  }
  ~HandOffStart() {
    if (fd_ >= 0) ::close(fd_);
  }
  // The next line; false when none is left or the file could not be read.
  bool Next(std::string& line) {
    while (next_ >= lines_.size()) {
      lines_.clear();
      next_ = 0;
      if (left_ == 0) {
        if (rest_taken_ || cutter_.Rest().empty()) return false;
        rest_taken_ = true;
        line = cutter_.Rest();
        return true;
      }
      const auto n = static_cast<std::size_t>(std::min<std::uintmax_t>(left_, 1 << 20));
      if (!Read_At(fd_, read_, n, run_)) return false;
      read_ += static_cast<off_t>(n);
      left_ -= n;
      cutter_.Cut(begun_ ? std::string_view(run_) : Skip_Bom(run_), lines_);
      begun_ = true;
    }
    line = std::move(lines_[next_++]);
    return true;
  }

 private:
  int fd_ = -1;
  off_t read_ = 0;  // bytes read so far
  std::uintmax_t left_ = 0;
  std::string run_;
  LineCutter cutter_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  bool begun_ = false;
  bool rest_taken_ = false;
};

// Whether a take's lines still stand in its hand-off file: the file still
// begins with the bytes the take read and these give the take's lines (it
// was never emptied after its lines were kept here). The take's last line
// may be cut short by a write that a stop cut short. Compared as the take's
// lines come.
class TakeStillInHandOff {
 public:
  explicit TakeStillInHandOff(const TakeLine& take) : name_(take.hand_off_name) {
    open_ = start_.Open(App_File(take.hand_off_name), take.bytes);
  }
  void Line(std::string_view taken) {
    ++lines_;
    if (!open_) return;
    // Only the last line may be a beginning of its line in the file.
    if (pending_ && !last_equal_) open_ = false;
    if (!open_ || !start_.Next(there_)) {
      open_ = false;
      return;
    }
    const std::string there = Trim_Blanks(there_);
    pending_ = true;
    last_equal_ = taken == there;
    last_begins_ = std::string_view(there).starts_with(taken);
  }
  bool Still_There() const { return open_ && lines_ > 0 && (last_equal_ || last_begins_); }
  std::size_t Lines() const { return lines_; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  HandOffStart start_;
  bool open_ = false;
  std::size_t lines_ = 0;
  bool pending_ = false;
  bool last_equal_ = false;
  bool last_begins_ = false;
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

// Reads the file once for its plan; false when it could not be read.
bool Plan_Intake_File(int fd, const PendingQueue& queue, IntakeFilePlan& plan) {
  FileLineRuns runs(fd);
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
  std::string_view line;
  bool last = false;
  while (runs.Next(line, last)) {
    const auto [id, text] = Intake_File_Line_Parts(line);
    plan.highest = std::max(plan.highest, id);
    if (line.starts_with(kTakeLinePrefix)) {
      end_take();
      // A take line of a broken form names no take: it is dropped, and the
      // lines after it stand alone.
      if (const std::optional<TakeLine> parsed = Parse_Take_Line(line)) {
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
    // in front of them is the intake's own, and a last line cut short
    // before its identity ended holds nothing to compare.
    const bool own_marker = first_of_take && text.find(kChannelMarkerText) != std::string_view::npos;
    first_of_take = false;
    if (own_marker || (id == 0 && last)) continue;
    take->Line(text);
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
  FileLineRuns runs(fd);
  std::size_t take = 0;
  bool in_left_out_take = false;
  std::size_t site = 0;
  std::size_t marked_site = 0;  // the site of the last marker put out
  std::array<std::optional<std::pair<std::uint64_t, std::string>>, 10> last_marker{};
  std::string_view line;
  bool last = false;
  while (runs.Next(line, last)) {
    if (line.starts_with(kTakeLinePrefix)) {
      in_left_out_take = Parse_Take_Line(line) && take < plan.take_left_out.size() && plan.take_left_out[take++];
      continue;
    }
    if (in_left_out_take) continue;
    const auto [id, text] = Intake_File_Line_Parts(line);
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

const std::string& PoolingArray::Get(long k) const {
  if (k < 1 || k > Filled()) return kNoText;
  return entries_[static_cast<std::size_t>(k - 1)];
}

bool PoolingArray::Put(long k, std::string text) {
  if (k < 1 || k > kPoolingArrayLimit) return false;
  if (k > Filled()) entries_.resize(static_cast<std::size_t>(k));
  entries_[static_cast<std::size_t>(k - 1)] = std::move(text);
  return true;
}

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

std::uint64_t Batch_Line_Identity(const IntakeState& in, long k) {
  if (k < 1 || static_cast<std::size_t>(k) >= in.batch_line_ids.size()) return 0;
  return in.batch_line_ids[static_cast<std::size_t>(k)];
}

namespace {

// A take reads its file in runs of this many bytes.
constexpr std::size_t kTakeRunBytes = 1 << 20;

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
  std::string unended;
  if (!Read_At(fd, whole, static_cast<std::size_t>(st.st_size - whole), unended))
    return Failed(file, "could not be read", errno);
  // Read in runs: a keeper is handed each run's lines as they are cut, so a
  // long file is never held whole.
  HandOffLines taken{HandOffTake::Taken, {}, 0};
  const bool keeping = keeper && keeper->keep;
  auto undo = [keeper] {
    if (keeper && keeper->undo) keeper->undo();
  };
  LineCutter cutter;
  std::vector<std::string> run;
  std::string text;
  errno = 0;
  for (off_t at = 0; at < whole;) {
    const std::size_t n = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(kTakeRunBytes), whole - at));
    if (!Read_At(fd, at, n, text)) {
      const int error = errno;
      undo();
      return Failed(file, "could not be read", error);
    }
    cutter.Cut(at == 0 ? Skip_Bom(text) : std::string_view(text), keeping ? run : taken.lines);
    at += static_cast<off_t>(n);
    if (!keeping) continue;
    taken.count += run.size();
    // Emptied only once its lines are durable on the intake's side, and
    // still under the lock, so no appended line falls between the read and
    // the truncation and a crash after it loses none.
    if (!keeper->keep(run, static_cast<std::uintmax_t>(whole))) {
      const int error = errno;
      undo();
      return Failed(file, "could not be kept in the intake file", error);
    }
    run.clear();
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
  if (!unended.empty() && ::pwrite(fd, unended.data(), unended.size(), 0) != static_cast<ssize_t>(unended.size()))
    Diag_Log(DiagEvent::Intake, "hand-off file " + file.string() + ": a last line without its end could not be put back (" +
                                    System_Reason(errno) + "): \"" + unended + "\"");
  // The emptying is made durable too: once the batch end has emptied the
  // intake file, a power cut must not bring the taken lines back here.
  if (keeper && ::fdatasync(fd) != 0)
    Diag_Log(DiagEvent::Intake, "hand-off file " + file.string() + " emptied but not synced: " + System_Reason(errno));
  return Recovered(file, std::move(taken));
}

namespace {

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
  std::string text;
  while (lines < kIntakeSliceLines && in.intake_file_read_at < size) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kTakeRunBytes, size - in.intake_file_read_at));
    if (!Read_At(fd, static_cast<off_t>(in.intake_file_read_at), n, text)) return;
    std::size_t from = 0;
    for (std::size_t end; lines < kIntakeSliceLines; from = end + 1) {
      end = text.find('\n', from);
      if (end == std::string::npos) break;
      const std::string_view line(text.data() + from, end - from);
      in.intake_file_read_at += end + 1 - from;
      if (line.starts_with(kTakeLinePrefix)) continue;
      auto [id, entry] = Parse_Intake_File_Line(line);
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
    if (from == 0) {
      // No line end in a whole run: a write cut short, never a line of a
      // take (each is written whole or taken back). Passed over.
      Diag_Log(DiagEvent::Intake, "the intake file ends in a line without its end; it is passed over");
      in.intake_file_read_at = size;
      break;
    }
  }
  in.bIntake_Lines_Waiting = in.intake_file_read_at < size;
}

}  // namespace

bool Read_Hand_Off_Batch(IntakeScene& scene) {
  long p = 1;
  IntakeState& in = scene.intake;
  in.batch_line_ids.assign(1, 0);
  auto put = [&](std::string text, std::uint64_t id) {
    scene.pooling.Put(p, std::move(text));
    in.batch_line_ids.resize(static_cast<std::size_t>(p) + 1, 0);
    in.batch_line_ids[static_cast<std::size_t>(p)] = id;
    ++p;
  };
  try {
    bool intake_file_failed = false;
    int intake_file_error = 0;
    // While a backlog's slices wait, nothing more is taken: the file gives
    // them in the order they were taken, and newer lines follow them. Lines
    // an earlier run left are no such backlog: the takes go on behind them.
    const bool backlog_waiting = in.bIntake_Lines_Waiting;
    const bool unsettled = !Settle_Intake_File(in, scene.queue);
    if (unsettled) {
      // The last run's takes are not settled: taking more now could take
      // their lines a second time.
      intake_file_error = errno;
      intake_file_failed = true;
    } else if (in.recovered_lines > 0) {
      // Lines an earlier run took but did not finish, which the settled
      // intake file holds alone: parsed first, slice by slice.
      in.recovered_lines = 0;
      in.intake_file_read_at = 0;
      in.slice_site_marker = {};
      in.bIntake_Lines_Waiting = true;
    }
    for (char digit = '1'; digit <= '9' && !unsettled && !backlog_waiting; ++digit) {
      Select_Site(scene.sites, scene.site, scene.keys, scene.timers, std::string(1, digit));
      const std::string name =
          scene.site.str_Current_Temp_Name.empty() ? "Temp" + std::string(1, digit) : scene.site.str_Current_Temp_Name;
      const std::string marker = std::string(kChannelMarkerText) + scene.site.str_Current_Site;
      IntakeFileAppend append;
      std::string text;
      bool first_run = true;
      HandOffKeeper keeper;
      keeper.keep = [&](std::span<const std::string> lines, std::uintmax_t bytes) {
        text.clear();
        if (first_run) {
          text = Take_Line(bytes, name + ".Tmp");
          text += Intake_File_Line(New_Journal_Identity(scene.queue), marker);
          first_run = false;
        }
        for (const std::string& line : lines) text += Intake_File_Line(New_Journal_Identity(scene.queue), Trim_Blanks(line));
        if (append.Write(text)) return true;
        intake_file_error = errno;
        intake_file_failed = true;
        return false;
      };
      keeper.seal = [&] {
        if (append.Seal()) return true;
        intake_file_error = errno;
        intake_file_failed = true;
        return false;
      };
      keeper.undo = [&append] { append.Undo(); };
      HandOffLines taken = Take_Hand_Off_File(App_File(name + ".Tmp"), kPoolingArrayLimit, &keeper);
      if (taken.result == HandOffTake::Taken) in.bIntake_Lines_Waiting = true;
    }
    if (intake_file_failed) {
      // Logged once, and again when the reason changes.
      const std::string reason = System_Reason(intake_file_error);
      if (scene.queue.str_Intake_Trouble.empty() || in.str_Intake_File_Failure != reason)
        Diag_Log(DiagEvent::Intake, "cannot write " + Intake_File().string() + ": " + reason +
                                        "; the hand-off files are left as they are and read again at the next batch");
      in.str_Intake_File_Failure = reason;
      scene.queue.str_Intake_Trouble = std::string(kIntakeTroubleText);
      Show_Queue_Status(scene.schedule, scene.queue, scene.system);
    } else if (!scene.queue.str_Intake_Trouble.empty()) {
      Diag_Log(DiagEvent::Intake, "the intake file is written again");
      scene.queue.str_Intake_Trouble.clear();
      in.str_Intake_File_Failure.clear();
      Show_Queue_Status(scene.schedule, scene.queue, scene.system);
    }
    // A queue that already holds a slice waits for its store first (with
    // the store after each batch switched off, for the store timer's).
    if (in.bIntake_Lines_Waiting && Pending_Count(scene.queue) < kIntakeSliceLines) Read_Intake_Slice(in, put);
  } catch (const std::exception& e) {
    // Lines already taken are in the intake file: the next batch reads them
    // from there.
    Diag_Log(DiagEvent::Intake, std::string("hand-off batch stopped early: ") + e.what());
  }
  const bool any = p > 1;
  if (any) scene.flags.str_Work_State = "New";
  scene.pooling.Put(p, std::string(kBatchEndMarker));
  in.lBatch_End_Index = p;
  return any;
}

namespace {

// Redraws the live list when the display ring's newest line is another
// than at the last redraw.
void Refresh_Live_List(IntakeScene& scene) {
  IntakeState& in = scene.intake;
  const int ring_size = static_cast<int>(scene.display_ring.size());
  if (ring_size == 0) return;
  int newest = scene.int_Display_Ring_Index - 1;
  if (newest < 1) newest = ring_size;
  if (newest > ring_size) return;
  const std::string& line = scene.display_ring[static_cast<std::size_t>(newest - 1)];
  if (Val_Whole(in.str_Last_Ring_Shown[0]) == newest && in.str_Last_Ring_Shown[1] == line) return;
  in.str_Last_Ring_Shown = {std::to_string(newest), line};
  if (scene.redraw_live_list) scene.redraw_live_list();
}

}  // namespace

IntakeTick Intake_Tick(IntakeScene& scene) {
  IntakeState& in = scene.intake;
  IntakeGateFlags& flags = scene.flags;
  in.bBlink_Find = !scene.LblFind.empty();
  in.bBlink_Counter = scene.schedule.LabelType0 != "0";
  if (flags.str_Rec_Set_Mode == "SET" || flags.str_Work_State != "Make_Ready" || flags.bBusy ||
      flags.bSetting_Window_Open)
    return IntakeTick::Held;
  in.bPolling_On = false;

  // The scan button's pictures; the link list is refreshed every fourth tick.
  if (in.int_Scan_Picture >= 0 && in.int_Scan_Picture < 3) {
    ++in.int_Scan_Picture;
    if (in.int_Scan_Picture == 3 && scene.show_link_status) scene.show_link_status();
  } else {
    in.int_Scan_Picture = 0;
  }
  flags.bIntake_Paused_Mark = false;
  in.bLive_Display_On = true;
  if (in.int_Intake_Ticks < INT16_MAX) ++in.int_Intake_Ticks;
  Refresh_Live_List(scene);

  if (Val_Number(scene.system.str_Save_Database_After_Analyze_Suddenly) < 1) {
    const std::filesystem::path request = App_File("WebRefresh.req");
    if (CheckFileExist(request) != "NO") {
      Delete_File(request);
      if (Pending_Count(scene.queue) > 0) {
        Store_Now_And_Reset(scene.schedule, scene.queue, scene.system, flags, scene.store);
        in.bPolling_On = true;
        return IntakeTick::Web_Store;
      }
    }
  }

  if (!in.bRead_At_Once && in.int_Intake_Ticks < scene.system.intStepToGetData) {
    in.bPolling_On = true;
    return IntakeTick::Counted;
  }

  in.bRead_At_Once = false;
  in.int_Intake_Ticks = 0;
  flags.str_Work_State = "Wait";
  if (Read_Hand_Off_Batch(scene)) {
    in.str_Pending_Site_Marker.clear();
    in.bRecord_Timer_On = true;
    return IntakeTick::Batch;
  }
  in.str_Intake_Mode.clear();
  flags.bBusy = false;
  flags.str_Work_State = "Make_Ready";
  in.bPolling_On = true;
  return IntakeTick::Nothing_Read;
}

}  // namespace ovira
