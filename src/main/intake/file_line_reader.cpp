#include "main/intake/file_line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "shared/text.h"

namespace ovira::intake_parts {

namespace {

// A file is read in runs of this many bytes.
constexpr std::size_t kRunBytes = 1 << 20;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace

FileLineReader::FileLineReader(int fd, std::uint64_t from, std::uint64_t to, std::size_t longest, bool skip_bom)
    : fd_(fd), read_at_(from), to_(std::max(from, to)), longest_(longest), bom_check_(skip_bom && from == 0),
      buffer_at_(from) {}

bool FileLineReader::Fill() {
  if (failed_ || read_at_ >= to_) return false;
  buffer_.erase(0, at_);
  buffer_at_ += at_;
  at_ = 0;
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kRunBytes, to_ - read_at_));
  const std::size_t had = buffer_.size();
  buffer_.resize(had + want);
  std::size_t got = 0;
  while (got < want) {
    const ssize_t r = ::pread(fd_, buffer_.data() + had + got, want - got, static_cast<off_t>(read_at_ + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) failed_ = true;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  buffer_.resize(had + got);
  read_at_ += got;
  // A file that ends before the range: its end is the range's end.
  if (got < want && !failed_) to_ = read_at_;
  if (bom_check_ && (buffer_.size() >= kBom.size() || read_at_ >= to_)) {
    bom_check_ = false;
    if (std::string_view(buffer_).starts_with(kBom)) at_ = kBom.size();
  }
  return got > 0;
}

bool FileLineReader::Next(FileLine& line) {
  head_.clear();
  std::uint64_t dropped = 0;  // bytes of this line already let go of
  bool too_long = false;
  std::size_t scanned = 0;    // bytes of the line's held part searched for a line end
  std::uint64_t start = buffer_at_ + at_;
  bool started = false;
  for (;;) {
    if (!started && at_ >= buffer_.size()) {
      // Nothing held: the line begins in the next run (after a mark, maybe).
      if (!Fill()) return false;
      start = buffer_at_ + at_;
      if (at_ >= buffer_.size()) continue;
    }
    started = true;
    const std::string_view held(buffer_.data() + at_, buffer_.size() - at_);
    const std::size_t brk = Find_Line_Break(held, scanned);
    if (brk != std::string_view::npos && !(held[brk] == '\r' && brk + 1 == held.size() && read_at_ < to_)) {
      std::size_t next = brk + 1;
      if (held[brk] == '\r' && next < held.size() && held[next] == '\n') ++next;
      line.length = dropped + brk;
      too_long = too_long || line.length > longest_;
      if (too_long && head_.empty()) head_.assign(held.substr(0, std::min(brk, kLongLineStartBytes)));
      line.text = too_long ? std::string_view(head_) : held.substr(0, brk);
      line.start = start;
      line.end = buffer_at_ + at_ + next;
      line.ended = true;
      line.too_long = too_long;
      at_ += next;
      return true;
    }
    // No line end yet (or a CR whose LF may be the next run's first byte).
    scanned = brk != std::string_view::npos ? brk : held.size();
    if (held.size() > longest_ && brk == std::string_view::npos) {
      // Longer than any line is held: its start is kept, the rest let go.
      if (!too_long) head_.assign(held.substr(0, kLongLineStartBytes));
      too_long = true;
      dropped += held.size();
      at_ = buffer_.size();
      scanned = 0;
    }
    if (!Fill()) {
      if (failed_) return false;
      // The range ends inside the line: a last line without its end.
      const std::string_view rest(buffer_.data() + at_, buffer_.size() - at_);
      if (rest.empty() && dropped == 0) return false;
      line.length = dropped + rest.size();
      too_long = too_long || line.length > longest_;
      if (too_long && head_.empty()) head_.assign(rest.substr(0, kLongLineStartBytes));
      line.text = too_long ? std::string_view(head_) : rest;
      line.start = start;
      line.end = buffer_at_ + buffer_.size();
      line.ended = false;
      line.too_long = too_long;
      at_ = buffer_.size();
      return true;
    }
  }
}

}  // namespace ovira::intake_parts
