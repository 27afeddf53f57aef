#pragma once
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace ovira {

// <app>/Temp<n>.Tmp, which the main program's intake reads and empties.
std::filesystem::path Hand_Off_File(std::string_view site_digit);
// <app>/Data/DT<n>-yyyymm.txt for the local month of the moment given.
std::filesystem::path Archive_File(std::string_view site_digit, const LocalDateTime& at);

// Appends record lines (each ended by CR LF) to the hand-off file and the
// raw archive of one site. Every line is appended whole under an exclusive
// flock on the file itself, the lock the intake takes before it reads and
// empties the file, so no line is lost or read twice. A line an earlier copy
// left cut short (stopped in the middle of its write) is taken out first. A line that cannot be
// written (missing folder, full disk) is kept, in order, and written before
// the next line to that file or at the next Retry. The main program relies
// on the hand-off file after a power cut, and an exchange does not send a
// record twice: Sync_Hand_Off, called once a read's lines are all written,
// syncs it (one sync per read, not per line). Its folder is synced once
// before this object's first sync of the file, whether the file was made
// here or found (an earlier copy may have made it and been stopped before
// its folder sync), and again after the file is made anew: a file synced
// under a name its folder never kept is lost whole to a power cut.
class RecordFiles {
 public:
  static constexpr size_t kMaxBacklog = 10000;

  RecordFiles(std::string site_digit, const Clock& clock) : site_(std::move(site_digit)), clock_(clock) {}
  void Hand_Off(std::string_view line) { Append(Hand_Off_File(site_), line); }
  // The archive's month is that of the moment each line is written.
  void Archive(std::string_view line) { Append(Archive_File(site_, clock_.Now()), line); }
  // Writes the lines kept back; true when none is left.
  bool Retry();
  // Syncs the hand-off file when lines were appended since the last sync.
  void Sync_Hand_Off();
  size_t backlog() const { return backlog_.size(); }

 private:
  struct Held {
    std::filesystem::path file;
    std::string text;
  };
  void Append(const std::filesystem::path& file, std::string_view line);
  bool Append_Own_Line(const std::filesystem::path& file, const std::string& text);

  std::string site_;
  const Clock& clock_;
  std::deque<Held> backlog_;
  bool logged_ = false;
  bool unsynced_ = false;
  bool name_unsynced_ = true;  // the hand-off file's folder not synced since it was found or made
};

}  // namespace ovira
