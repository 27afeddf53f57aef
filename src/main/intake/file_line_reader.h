#pragma once
// The one reader of the lines of the hand-off files and of the intake file.
// The take, the slice reader and the start's settle all cut their files
// with it, so they agree on what a line is: a line ends at CR LF, CR or LF
// (a CR LF split between two reads counting once), and a line longer than
// any record is never held whole: only its start and its length are kept
// while the reader goes on to its end. Used inside main/intake only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ovira::intake_parts {

// No record is longer: the collectors cut the text of a record at 64 KiB.
inline constexpr std::size_t kLongestRecordLine = 64 * 1024;
// A line of the intake file adds its identity ("#<up to 20 digits>#").
inline constexpr std::size_t kLongestIntakeLine = kLongestRecordLine + 32;
// The start kept of a line too long to hold: more than a log line shows,
// so that its excerpt is marked as going on.
inline constexpr std::size_t kLongLineStartBytes = 64;

struct FileLine {
  // The line without its end; for a line longer than the reader's bound,
  // only its first bytes. A view into the reader: it holds until the next
  // line is read.
  std::string_view text;
  std::uint64_t start = 0;   // the file offset of its first byte
  std::uint64_t end = 0;     // the offset just past its line end
  std::uint64_t length = 0;  // its bytes, its line end left out
  bool ended = true;         // false: the range's last bytes, without a line end
  bool too_long = false;     // longer than the bound: `text` is its start only
};

class FileLineReader {
 public:
  // The lines of the bytes [from, to) of an open file, each held whole up
  // to `longest` bytes. With `skip_bom`, a byte-order mark at the file's
  // first byte is no part of the first line.
  FileLineReader(int fd, std::uint64_t from, std::uint64_t to, std::size_t longest, bool skip_bom = false);
  FileLineReader(const FileLineReader&) = delete;
  FileLineReader& operator=(const FileLineReader&) = delete;

  // The next line; false at the range's end, or when the file could not be
  // read (Failed()).
  bool Next(FileLine& line);
  bool Failed() const { return failed_; }

 private:
  // Reads the next run behind what the buffer holds; false at the range's
  // end or on a read failure.
  bool Fill();

  int fd_;
  std::uint64_t read_at_;  // the next byte to read into the buffer
  std::uint64_t to_;
  std::size_t longest_;
  bool bom_check_;
  std::string buffer_;
  std::uint64_t buffer_at_;  // the file offset of buffer_[0]
  std::size_t at_ = 0;       // the next line's first byte in the buffer
  std::string head_;         // the start of a line longer than the bound
  bool failed_ = false;
};

}  // namespace ovira::intake_parts
