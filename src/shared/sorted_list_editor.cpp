/*
 * Holds a sorted list of lines together with the state of its entry button, delete button and
 * blinking mark. Fill loads and sorts the lines; Press_Entry, Click and Delete then change lines
 * and state in memory, and Store hands the whole list to the configured callback. The lines stay
 * sorted between calls, which the merge in Press_Entry relies on. When duplicates are refused, a
 * set of trimmed texts follows the lines and must be rebuilt after a removal.
 */
#include "shared/sorted_list_editor.h"

#include <algorithm>

#include "platform/diag_log.h"
#include "shared/sorted_list.h"
#include "shared/text.h"

namespace ovira {

SortedListEditor::SortedListEditor(SortedListRules rules) : rules_(std::move(rules)) {}

// Fill and Press_Entry both order by this test; the merge needs the same order that sorted the
// list.
bool SortedListEditor::Less(const std::string& a, const std::string& b) const {
  return rules_.byte_order ? a < b : Sorted_List_Less(a, b);
}

void SortedListEditor::Fill(const std::vector<std::string>& memory) {
  lines_.clear();
  for (const std::string& line : memory) {
    if (line.empty() || lines_.size() >= rules_.limit) break;
    lines_.push_back(line);
  }
  auto less = [this](const std::string& a, const std::string& b) { return Less(a, b); };
  // The stored list is usually in order already.
  if (!std::is_sorted(lines_.begin(), lines_.end(), less)) std::stable_sort(lines_.begin(), lines_.end(), less);
  Rebuild_Listed();
  typing_ = false;
  can_delete_ = false;
}

void SortedListEditor::Rebuild_Listed() {
  listed_.clear();
  if (!rules_.duplicates_refused) return;
  // Trimmed here as in Press_Entry, so lines that differ only in outer blanks count as duplicates.
  for (const std::string& line : lines_) listed_.insert(Trim_Blanks(line));
}

std::string SortedListEditor::Left_Out_Warning() const {
  if (left_out_.empty()) return {};
  // With a limit of 50 and 3 lines left out, the text speaks of 53 entries.
  return rules_.file_name + " holds " + std::to_string(rules_.limit + left_out_.size()) +
         " entries, more than the " + std::to_string(rules_.limit) + " this list keeps. The " +
         std::to_string(left_out_.size()) + " entries left out will not be written back when the list is saved.";
}

bool SortedListEditor::Entry_Button_Enabled() const {
  if (rules_.full_list_blocks_entry && lines_.size() >= rules_.limit) return false;
  return !rules_.entry_allowed || rules_.entry_allowed();
}

SortedListEditor::Press SortedListEditor::Press_Entry(const std::vector<std::string>& typed) {
  if (!Entry_Button_Enabled()) return Press::Ignored;
  if (!typing_) {
    typing_ = true;
    can_delete_ = false;
    return Press::Opened;
  }
  typing_ = false;
  can_delete_ = false;  // the list is shown afresh, without a selection
  // A pasted line break would make one entry two when the file is read back.
  refusal_.clear();
  if (std::any_of(typed.begin(), typed.end(), [](const std::string& t) { return Has_Line_Break(t); })) {
    refusal_ = "An entry must be on one line; what was pasted holds a line break.";
    return Press::Malformed;
  }
  std::vector<std::string> added;
  const size_t before = lines_.size();
  auto add = [&](const std::string& line) {
    // Lines stay in `added` until the take rule returns, so both counts are needed: with a limit
    // of 50 and 48 lines, a range of five gets two in and the third call answers false.
    if (before + added.size() >= rules_.limit) return false;
    const std::string trimmed = Trim_Blanks(line);
    if (trimmed.empty()) return true;
    // A blank or duplicate line is skipped with true, so the rest of a range still goes on.
    if (rules_.duplicates_refused && !listed_.insert(trimmed).second) return true;
    added.push_back(line);
    return true;
  };
  const bool well_formed = rules_.take ? rules_.take(typed, add) : true;
  // Runs for malformed input too, since lines accepted before the fault are already in the
  // duplicate set.
  if (!added.empty()) {
    auto less = [this](const std::string& a, const std::string& b) { return Less(a, b); };
    std::stable_sort(added.begin(), added.end(), less);
    lines_.insert(lines_.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    // Both halves are sorted by now, so a merge is enough; among equal lines the older ones stay
    // first.
    std::inplace_merge(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(before), lines_.end(), less);
  }
  return well_formed ? Press::Taken : Press::Malformed;
}

std::string SortedListEditor::Click(size_t row) {
  if (rules_.click_ends_entry) typing_ = false;
  if (row >= lines_.size()) {
    Click_Nothing();
    return {};
  }
  // While an entry is still open, can_delete() stays false despite this; it turns true if
  // End_Entry closes the entry.
  can_delete_ = true;
  return lines_[row];
}

void SortedListEditor::Click_Nothing() {
  if (rules_.click_ends_entry) typing_ = false;
  can_delete_ = false;
}

void SortedListEditor::Delete(std::vector<size_t> rows) {
  std::sort(rows.begin(), rows.end());
  // Rows are erased from the highest down so the lower ones keep their numbers. A row given twice,
  // as in 3, 3, would otherwise also remove the line that moved up into its place.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (*it < lines_.size()) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*it));
  // Without this, a deleted text would still count as listed and could not be typed in again.
  Rebuild_Listed();
  can_delete_ = false;
}

bool SortedListEditor::Store() {
  if (!left_out_.empty()) {
    Diag_Log(DiagEvent::Settings, rules_.file_name + " rewritten without the " + std::to_string(left_out_.size()) +
                                      " lines beyond its " + std::to_string(rules_.limit) +
                                      " entries: " + Join_Text(left_out_, ", "));
  }
  const bool stored = rules_.store ? rules_.store(lines_) : true;
  // After a failed store the left-out lines are kept, so the next attempt logs them again.
  if (stored) left_out_.clear();
  return stored;
}

bool SortedListEditor::Close() { return rules_.stored_on_save ? true : Store(); }

void SortedListEditor::Start_Blink() {
  blink_count_ = 0;
  blinking_ = true;
  blink_shown_ = false;
}

void SortedListEditor::Blink_Tick() {
  if (!blinking_) return;
  ++blink_count_;
  // Ticks 1 to 10 toggle the mark, shown on odd and hidden on even ones; tick 11 only ends the
  // blinking.
  if (blink_count_ > 10) {
    blinking_ = false;
    return;
  }
  blink_shown_ = !blink_shown_;
}

}  // namespace ovira
