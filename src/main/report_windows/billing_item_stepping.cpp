/*
 * Moves through the items of a report selection by index and keeps the run title, the label and
 * the button states in step with that index. Set_Up has to run first: it resets the view, branches
 * on the report group and sets first_, last_ and index_. Next and Previous then go through one
 * shared step that stays inside those bounds. The title is written straight into the caller's
 * criteria, so a build that follows reads the item chosen last. Trunk selections also rely on
 * trunk_mode_, prefix_ and step_list_ left by the set-up.
 */
#include "main/report_windows/billing_item_stepping.h"

#include "main/intake/directory_tables.h"
#include "main/intake/extension_lookup.h"
#include "main/report_windows/report_window_steps.h"
#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/report_title.h"
#include "main/reports/engine/summary_department_rows.h"
#include "shared/text.h"

namespace ovira {

namespace {

// The kExtCol constants count columns from 1 while the row is indexed from 0.
const std::string& Column(const ExtensionRow& r, int column) { return r[static_cast<std::size_t>(column - 1)]; }

bool Starts(std::string_view s, char c) { return !s.empty() && s.front() == c; }

constexpr std::string_view kDial = "  -->> Dial : ";

}  // namespace

BillingItemStepping::BillingItemStepping(ReportCriteria& criteria, std::string_view language, Services services)
    : criteria_(criteria), prefix_word_(Report_Prefix(language)), thai_(language == "Thai"),
      services_(std::move(services)) {}

// Entries count from 1 and come back trimmed, so an entry of blanks is the same as none. An index
// below 1 reads as empty, without reaching the cast to an unsigned type.
std::string BillingItemStepping::Entry(int i) const {
  if (i < 1) return {};
  return Trim_Blanks(criteria_.str_Report_Select_List.Entry(static_cast<std::size_t>(i)));
}

// The run stops at the first blank entry, and filled entries beyond a gap are not reached. With
// entries 2 to 4 filled, Run_End(3, 2) gives 4; with entry 3 blank it gives 2.
int BillingItemStepping::Run_End(int from, int start) const {
  int end = start;
  for (int i = from; Filled(i); ++i) end = i;
  return end;
}

std::string BillingItemStepping::Shown_Title() const { return Shown_Report_Title(criteria_.str_Report_Title); }

std::string BillingItemStepping::Label(std::string_view tail) const {
  return Without_Line_Breaks(prefix_word_ + Shown_Title() + std::string(tail));
}

// The title of the extension at entry i: its code, then its directory path.
void BillingItemStepping::Extension_Title(int i) {
  // Cleared first so that no suffix of the previous extension survives. CheckExtension gives the
  // code, which is then both the key looked up in the rows and the title handed in with it.
  ext_suffix_.clear();
  criteria_.str_Report_Title = CheckExtension(Entry(i), &ext_suffix_);
  std::vector<ExtensionRow> rows;
  bool ok = true;
  if (services_.read_extensions) ok = services_.read_extensions(rows);
  // A failed read keeps what the rows read before it gave. The trimmed type
  // is compared exactly; the path is the one of the window's language.
  criteria_.str_Report_Title = Extension_Path_Title(
      rows, criteria_.str_Report_Title, criteria_.str_Report_Title,
      [this](const ExtensionRow& r) {
        return ExtensionPathRow{Trim_Blanks(Column(r, kExtColType)) == "Ext", Column(r, kExtColExtNumber),
                                Column(r, thai_ ? kExtColInnerFullPathThai : kExtColInnerFullPathEng)};
      },
      ExtensionPathBlanks::Count);
  // Reported after the title is written, so the title is already in place when the callback runs.
  // With no reader set, ok stays true and nothing is reported.
  if (!ok && services_.read_failed) services_.read_failed();
}

void BillingItemStepping::Enable_At_Ends() {
  view_.left_enabled = index_ > first_;
  view_.right_enabled = index_ < last_;
}

// False means there is nothing to build, which happens only for trunk selections without a trunk.
// The mode and prefix are cleared here because Step and the label paths would otherwise see those
// of an earlier selection.
bool BillingItemStepping::Set_Up() {
  index_ = 1;
  trunk_mode_.clear();
  prefix_.clear();
  view_ = StepView{};
  const std::string& group = criteria_.str_Report_Group;
  if (group == "DEP") return Set_Up_Departments();
  if (group == "EXT") return Set_Up_Extensions();
  if (group == "DES") return Set_Up_Destinations();
  if (group == "TRK") return Set_Up_Trunks();
  return Set_Up_One_Item();
}

// Departments and extensions: a list of items from entry 2, or one item in
// entry 1.
void BillingItemStepping::List_Items(bool many) {
  // With entries 2 to 4 filled, first_ is 2, last_ is 4 and the right button is enabled. With
  // entry 2 alone, last_ stays 2 and the button keeps the disabled state from Set_Up.
  if (many) {
    first_ = Filled(2) ? 2 : 1;
    last_ = Run_End(3, first_);
    view_.right_enabled = last_ >= 3;
  } else {
    view_.print_all_enabled = false;
    first_ = last_ = 1;
  }
  index_ = first_;
}

bool BillingItemStepping::Set_Up_Departments() {
  const std::string e1 = Entry(1);
  // These two exact texts mark a department list; any other entry 1 is taken as the single
  // department itself. For extensions an opening "[" is enough.
  List_Items(e1 == "[ All Department ]" || e1 == "[ Some Department ]");
  criteria_.str_Report_Title = Entry(index_);
  view_.label = Label();
  return true;
}

bool BillingItemStepping::Set_Up_Extensions() {
  List_Items(Starts(Entry(1), '['));
  Extension_Title(index_);
  view_.label = Label("  " + Trim_Blanks(ext_suffix_));
  return true;
}

// Destination groups: the list from entry 2 prints as "All Report" only
// when it holds more than one group.
bool BillingItemStepping::Set_Up_Destinations() {
  if (Starts(Entry(1), '[')) {
    first_ = 2;
    last_ = Run_End(3, 2);
    view_.right_enabled = last_ >= 3;
    view_.print_all_enabled = last_ >= 3;
  } else {
    view_.print_all_enabled = false;
    first_ = last_ = 1;
  }
  index_ = first_;
  criteria_.str_Report_Title = Entry(index_);
  view_.label = Label();
  return true;
}

bool BillingItemStepping::Set_Up_Trunks() {
  const std::string e1 = Entry(1);
  // "[ ALL ]" has to be tested before the bracket test, because it begins with "[" too and would
  // be taken for a trunk group.
  trunk_mode_ = e1 == "[ ALL ]" ? "ALL" : Starts(e1, '[') ? "DEP" : "TRK";
  if (trunk_mode_ == "ALL") return Set_Up_All_Trunks();
  if (trunk_mode_ == "DEP") return Set_Up_Group_Trunks();
  return Set_Up_One_Trunk();
}

// "[ ALL ]": every trunk entry of the selection, each behind its group.
bool BillingItemStepping::Set_Up_All_Trunks() {
  view_.right_enabled = true;
  step_list_.clear();
  // Entries "[ A ]", "<1>", "<2>", "[ B ]", "<3>" become "[ A ]\<1>", "[ A ]\<2>" and "[ B ]\<3>".
  // A group entry only changes the prefix and is no item itself. Trunks beyond kSelectionEntries
  // are not added.
  for (int i = 1; Filled(i); ++i) {
    const std::string e = Entry(i);
    if (Starts(e, '[')) prefix_ = e;
    if (Starts(e, '<') && step_list_.size() < kSelectionEntries) step_list_.push_back(prefix_ + "\\" + e);
  }
  first_ = 1;
  last_ = static_cast<int>(step_list_.size());
  index_ = 1;
  criteria_.str_Report_Title = "[ ALL ]";
  if (step_list_.empty()) {
    view_.right_enabled = false;
    view_.label = Label();
    return false;
  }
  view_.right_enabled = step_list_.size() > 1;
  criteria_.str_Report_Title = step_list_.front();
  view_.label = Label();
  return true;
}

// A trunk group: the trunks under the group entry, up to the next group.
bool BillingItemStepping::Set_Up_Group_Trunks() {
  const std::string e1 = Entry(1);
  view_.right_enabled = true;
  last_ = Run_End(1, 1);
  // The group entry is looked for among the filled entries only.
  int group_at = 0;
  // Entry 1 is the choice itself, so the search begins at 2, where the list repeats it in front of
  // its trunks. Only when nothing follows entry 1 does the search look at entry 1.
  for (int i = last_ == 1 ? 1 : 2; i <= last_ && group_at == 0; ++i)
    if (Entry(i) == e1) group_at = i;
  prefix_ = group_at > 0 ? Entry(group_at) : e1;
  criteria_.str_Report_Title = prefix_;
  const std::string after = group_at > 0 && group_at + 1 <= last_ ? Entry(group_at + 1) : std::string();
  if (!Starts(after, '<')) {
    // No trunk under the group (or no group entry at all): its label
    // alone, and nothing is built.
    view_.right_enabled = false;
    first_ = last_ = 1;
    view_.label = Label();
    return false;
  }
  first_ = group_at + 1;
  // One trunk alone leaves nowhere to step to. The index is checked against last_ before the entry
  // is read.
  if (group_at + 2 > last_ || !Starts(Entry(group_at + 2), '<')) view_.right_enabled = false;
  int end = last_;
  // Narrows last_ from the end of the whole selection to the end of this group. With the group at
  // 2, trunks at 3 and 4 and the next group at 5, first_ is 3 and last_ becomes 4.
  for (int i = first_ + 1; i <= last_; ++i)
    if (Starts(Entry(i), '[')) {
      end = i - 1;
      break;
    }
  last_ = end;
  index_ = first_;
  criteria_.str_Report_Title = prefix_ + "\\" + Entry(first_);
  view_.label = Label();
  return true;
}

// One trunk: its group is the last group entry before it.
bool BillingItemStepping::Set_Up_One_Trunk() {
  const std::string e1 = Entry(1);
  view_.print_all_enabled = false;
  first_ = last_ = 1;
  // Starts at 2 because entry 1 would match itself before any group had been seen. If the trunk is
  // not found again, the title stays as it was.
  for (int i = 2; Filled(i); ++i) {
    const std::string e = Entry(i);
    if (Starts(e, '[')) prefix_ = e;
    if (e == e1) {
      criteria_.str_Report_Title = prefix_ + "\\" + e;
      break;
    }
  }
  view_.label = Label();
  return true;
}

// A dialled number, and any other group: the one item of entry 1.
bool BillingItemStepping::Set_Up_One_Item() {
  view_.print_all_enabled = false;
  first_ = last_ = 1;
  // Groups other than "DIAL" keep the title the criteria arrived with.
  if (criteria_.str_Report_Group == "DIAL") criteria_.str_Report_Title = Entry(1);
  ext_suffix_.clear();
  view_.label = Label("  ");
  return true;
}

bool BillingItemStepping::Next(std::string_view dial_code) { return Step(1, dial_code); }
bool BillingItemStepping::Previous(std::string_view dial_code) { return Step(-1, dial_code); }

bool BillingItemStepping::No_Department_Item(std::string_view dial_code) {
  return Department_Item(No_Department_Label(thai_ ? "Thai" : "English"), dial_code);
}

bool BillingItemStepping::Department_Item(std::string_view path, std::string_view dial_code) {
  if (criteria_.str_Report_Group != "DEP" || Entry(1) != "[ All Department ]") return false;
  // One past the end makes Next answer false, while Previous lands back on last_, the last listed
  // department. The value is set from last_ and not incremented, so several such items in a row
  // all sit at the same place.
  index_ = last_ + 1;
  view_.left_enabled = true;
  view_.right_enabled = false;
  criteria_.str_Report_Title = std::string(path);
  view_.label = Label(std::string(kDial) + std::string(dial_code));
  return true;
}

bool BillingItemStepping::Step(int by, std::string_view dial_code) {
  const std::string& group = criteria_.str_Report_Group;
  const std::string dial = std::string(kDial) + std::string(dial_code);
  // At an end nothing moves.
  if (by > 0 ? index_ >= last_ : index_ <= first_) return false;

  if (group == "DEP" || group == "EXT" || (group == "DES" && trunk_mode_.empty())) {
    index_ += by;
    Enable_At_Ends();
    if (group == "EXT") {
      Extension_Title(index_);
      view_.label = Label("  " + Trim_Blanks(ext_suffix_) + dial);
    } else {
      criteria_.str_Report_Title = Entry(index_);
      // A destination label also ends with entry 1. The dial part is added by steps and not by
      // Set_Up, so the first item's label changes once it is stepped back to.
      view_.label = group == "DES" ? Label(dial + "  --> " + Entry(1)) : Label(dial);
    }
    return true;
  }
  if (trunk_mode_ == "ALL") {
    index_ += by;
    Enable_At_Ends();
    // index_ counts from 1 and step_list_ from 0. The entries already carry their group, so
    // prefix_ is not added as it is for a single trunk group.
    criteria_.str_Report_Title = step_list_[static_cast<std::size_t>(index_ - 1)];
    view_.label = Label(dial);
    return true;
  }
  if (trunk_mode_ == "DEP") {
    index_ += by;
    Enable_At_Ends();
    criteria_.str_Report_Title = prefix_ + "\\" + Entry(index_);
    view_.label = Label(dial);
    return true;
  }
  return false;  // one trunk or a dialled number
}

}  // namespace ovira
