#pragma once
// The indexes of older month files. A month file gets the indexes of its
// layout when the store next opens it for writing; the months before the
// current one are seldom written again, so after start-up they get theirs
// here: one file per tick, newest first, each through the store's own open.
// A file that cannot be opened or indexed is logged and left as it is until
// the next start.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovira {

class MonthIndexPass {
 public:
  // Lists the month files ("Report-MMYYYY.db") in <app>/Record of the months
  // before `current_month` (yyyymm), newest first. Any earlier list and
  // outcome are dropped.
  void Begin(std::int64_t current_month);
  // Passes over the listed files that have every index of their layout and
  // adds the missing ones to the first that lacks any; that file leaves the
  // list whether it succeeded or not. True while files are left to look at.
  bool Tick();
  bool Done() const { return next_ >= files_.size(); }
  // The files indexed since Begin, in order, and the ones that failed.
  const std::vector<std::string>& Indexed() const { return indexed_; }
  const std::vector<std::string>& Failed() const { return failed_; }

 private:
  std::vector<std::string> files_;  // newest first
  std::size_t next_ = 0;
  std::vector<std::string> indexed_;
  std::vector<std::string> failed_;
};

}  // namespace ovira
