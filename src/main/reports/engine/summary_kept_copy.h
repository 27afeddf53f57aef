#pragma once
// The Summary window's kept copy of its grid, which lets a refresh show the
// unfiltered report again without reading a month file, and the countdown
// that gathers several class clicks of Summary Auto into one rebuild.
//
// The kept copy belongs to one opening of the window: it starts empty, and
// only a grid built in the unfiltered state (every dial code, no special
// limits, no find filter) goes into it, so it never holds filtered figures.
// The first unfiltered build is kept whole; in Summary Auto a later build
// sums only the classes the copy lacks, which are merged in, and the grid
// is then given back every kept class. A fast refresh replaces the whole
// grid from the copy.
#include <array>
#include <string>

#include "main/reports/engine/summary_grid.h"

namespace ovira {

class SummaryKeptCopy {
 public:
  // Empty: no class held, every row cleared (each opening of the window).
  void Clear();
  bool Empty() const;
  // Whether the copy holds class n (1..8) (int_Kept_Call_Types).
  bool Holds(int n) const;
  const SummaryGrid& grid() const { return grid_; }

  // The digits "1".."8", ascending, of the ticked classes the copy lacks
  // (str_Add_Call_Types); empty when the copy serves every ticked class.
  std::string Added_Classes(const SummaryClassTicks& ticked) const;

  // After a build. A filtered build leaves the copy as it is. An unfiltered
  // build into an empty copy is kept whole, holding the ticked classes in
  // Summary Auto (whose queries summed only those) and every class
  // otherwise. An unfiltered build into a copy that holds classes adds the
  // ticked classes it lacks from the grid, then gives the grid the whole
  // copy back.
  void Keep(SummaryGrid& grid, bool unfiltered, bool summary_auto, const SummaryClassTicks& ticked);

  // The fast refresh: the grid becomes the copy, every row.
  void Restore(SummaryGrid& grid) const;

 private:
  SummaryGrid grid_;
  std::array<bool, kSummaryTickedClasses> held_{};
};

// What a refresh does.
struct SummaryRefreshPlan {
  bool fast = false;               // served from the kept copy, no file read
  std::string str_Add_Call_Types;  // the classes the rebuild sums in Summary Auto
};

// The refresh decision. Once a build has been kept and in the unfiltered
// state, the copy serves when it holds every ticked class; otherwise the
// rebuild sums the classes it lacks. Any other refresh rebuilds with no
// added classes, so a filtered rebuild sums every class its queries may.
SummaryRefreshPlan Plan_Summary_Refresh(bool grid_kept, bool unfiltered, const SummaryKeptCopy& kept,
                                        const SummaryClassTicks& ticked);

// The Summary Auto countdown: a click on a class the copy lacks starts it
// at 5 (again at 5 when it runs); each tick lowers it by one, and the tick
// after 0 ends it and asks for the refresh.
class SummaryWaitSelect {
 public:
  static constexpr int kStart = 5;
  void Start() { count_ = kStart; }
  void Stop() { count_ = -1; }
  bool Running() const { return count_ >= 0; }
  int count() const { return count_; }
  // One tick; true when the countdown has ended and the refresh is due.
  bool Tick();

 private:
  int count_ = -1;
};

// The wait panel's text during the countdown: the wait text and
// "Is there anything else ...  [ n ]".
std::string Summary_Countdown_Text(std::string_view wait_text, int count);

}  // namespace ovira
