#pragma once
// The four number-list editors the maintenance words open: free-call and
// cut-out numbers, the auto-map pairs and the dial-rate rules. Each is the
// sorted list editor with its rules; opening fills it from the running
// program's list, and storing rewrites that list and its file, so the
// running program uses the new list at once.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared/number_lists.h"
#include "shared/sorted_list_editor.h"
#include "shared/trunk_dial_rates.h"

namespace ovira {

// Free-call numbers (Freecall.ini): ranges, refused duplicates, stored at
// close.
std::unique_ptr<SortedListEditor> Open_Free_Call_Editor(NumberLists& lists);
// Cut-out extensions (Cutout.ini): the same with its own cleaner.
std::unique_ptr<SortedListEditor> Open_Cut_Out_Editor(NumberLists& lists);

// Auto-map pairs (Automap.ini): a line is a tab, the prefix, a tab, the
// department; typed fields are the prefix and the department. Stored on Save.
std::unique_ptr<SortedListEditor> Open_Auto_Map_Editor(NumberLists& lists);
// The department choice: an empty item, then the non-empty paths in list
// order.
std::vector<std::string> Auto_Map_Department_Choices(const std::vector<std::string>& department_paths);
// The pair of a list line.
AutoMapPair Auto_Map_Pair_Of_Line(std::string_view line);

// Dial-rate rules (DialRate.ini) with the switch and the rate code new rules
// take. A new rule is the cleaned number, ">-|4|" and the rate code; none is
// taken while the rate code is not of the per-call/per-minute form.
class DialRateEditor {
 public:
  explicit DialRateEditor(SpecialRateLists& lists);

  SortedListEditor& editor() { return *editor_; }
  bool enabled() const { return lists_.SpecialRate_Rate_Enable_TGI; }
  // The switch takes effect at once; the file records it when stored.
  void Set_Enabled(bool on) { lists_.SpecialRate_Rate_Enable_TGI = on; }
  const std::string& proposal() const { return proposal_; }
  // The rate code box changed: blanks are removed; the text kept.
  const std::string& Set_Proposal(std::string_view typed);
  bool Proposal_Well_Formed() const { return Is_Per_Call_Minute_Code(proposal_); }

 private:
  SpecialRateLists& lists_;
  std::string proposal_;
  std::unique_ptr<SortedListEditor> editor_;
};

}  // namespace ovira
