#include "main/reports/engine/summary_kept_copy.h"

namespace ovira {

namespace {

std::size_t Index(int n) { return static_cast<std::size_t>(n - 1); }

}  // namespace

void SummaryKeptCopy::Clear() {
  grid_.Clear();
  held_.fill(false);
}

bool SummaryKeptCopy::Empty() const {
  for (bool h : held_)
    if (h) return false;
  return true;
}

bool SummaryKeptCopy::Holds(int n) const {
  return n >= 1 && n <= kSummaryTickedClasses && held_[Index(n)];
}

std::string SummaryKeptCopy::Added_Classes(const SummaryClassTicks& ticked) const {
  std::string out;
  for (int n = 1; n <= kSummaryTickedClasses; ++n)
    if (ticked[Index(n)] && !held_[Index(n)]) out.push_back(static_cast<char>('0' + n));
  return out;
}

void SummaryKeptCopy::Keep(SummaryGrid& grid, bool unfiltered, bool summary_auto, const SummaryClassTicks& ticked) {
  if (!unfiltered) return;
  if (Empty()) {
    // Whole, as a first build: the rows past the named ones too, so a
    // restore gives back exactly this grid.
    grid_ = grid;
    for (int n = 1; n <= kSummaryTickedClasses; ++n) held_[Index(n)] = summary_auto ? ticked[Index(n)] : true;
    return;
  }
  for (int n = 1; n <= kSummaryTickedClasses; ++n) {
    if (held_[Index(n)] || !ticked[Index(n)]) continue;
    for (std::size_t r = 1; r <= kSummaryGridRows; ++r) grid_.Row(r).Class(n) = grid.Row(r).Class(n);
    held_[Index(n)] = true;
  }
  Restore(grid);
}

void SummaryKeptCopy::Restore(SummaryGrid& grid) const { grid = grid_; }

SummaryRefreshPlan Plan_Summary_Refresh(bool grid_kept, bool unfiltered, const SummaryKeptCopy& kept,
                                        const SummaryClassTicks& ticked) {
  SummaryRefreshPlan plan;
  if (!grid_kept || !unfiltered || kept.Empty()) {
    // An empty copy after a kept build: the first build was filtered; the
    // rebuild sums the classes a first build would.
    return plan;
  }
  plan.str_Add_Call_Types = kept.Added_Classes(ticked);
  plan.fast = plan.str_Add_Call_Types.empty();
  return plan;
}

bool SummaryWaitSelect::Tick() {
  if (count_ < 0) return false;
  --count_;
  return count_ < 0;
}

std::string Summary_Countdown_Text(std::string_view wait_text, int count) {
  return std::string(wait_text) + "\r\n \r\n " + "Is there anything else ...  [ " + std::to_string(count) + " ]";
}

}  // namespace ovira
