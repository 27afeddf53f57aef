#pragma once
// Stepping through the items of a Billing selection, one item at a time:
// the set-up picks the first item, Next and Previous move to a neighbour.
// Each step writes the run's title (what the build selects by), the title
// label, and the enabled state of the two step buttons and of "All Report".
// No widgets: the window shows what this holds, and the "All Report" print
// and export runs walk the same machine without clicking.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "main/call/directory_rows.h"
#include "main/reports/engine/report_criteria.h"

namespace ovira {

// What a window shows after a step.
struct StepView {
  std::string label;  // LabelJob
  bool left_enabled = false;
  bool right_enabled = false;
  bool print_all_enabled = true;
};

// Reads the directory's extension rows. Rows read before a failure count;
// false when the read failed.
using ReadExtensionRows = std::function<bool(std::vector<ExtensionRow>& rows)>;

class BillingItemStepping {
 public:
  struct Services {
    ReadExtensionRows read_extensions;  // none: no row matches
    std::function<void()> read_failed;  // shown once per failed read
  };

  // `criteria` is the window's own run criteria; its title is rewritten at
  // every step. The label prefix follows the language.
  BillingItemStepping(ReportCriteria& criteria, std::string_view language, Services services = {});

  // Set_Up_Item_Stepping: true when the first item is to be built.
  bool Set_Up();
  // CmdReportRight_Click / CmdReportLeft_Click with the dial-code choice
  // shown: true when the item changed and is to be built.
  bool Next(std::string_view dial_code);
  bool Previous(std::string_view dial_code);
  // After the last department of an "[ All Department ]" selection: the
  // item of the calls of extensions without a department. False for any
  // other selection.
  bool No_Department_Item(std::string_view dial_code);
  // After the last department of an "[ All Department ]" selection: the
  // item of a department only the calls still name, by its path. False
  // for any other selection.
  bool Department_Item(std::string_view path, std::string_view dial_code);

  const StepView& view() const { return view_; }
  // The directory reads, for a second machine over a copy of the criteria.
  const Services& services() const { return services_; }
  int index() const { return index_; }
  int first() const { return first_; }
  int last() const { return last_; }
  const std::string& trunk_mode() const { return trunk_mode_; }
  const std::string& prefix() const { return prefix_; }
  const std::string& ext_suffix() const { return ext_suffix_; }
  // The trunk entries of an "[ ALL ]" selection, each behind its group.
  const std::vector<std::string>& step_list() const { return step_list_; }

 private:
  std::string Entry(int i) const;
  bool Filled(int i) const { return !Entry(i).empty(); }
  int Run_End(int from, int start) const;  // last index of the filled run from `from`, at least start
  std::string Shown_Title() const;
  std::string Label(std::string_view tail = {}) const;
  // The set-up of each kind of selection.
  void List_Items(bool many);
  bool Set_Up_Departments();
  bool Set_Up_Extensions();
  bool Set_Up_Destinations();
  bool Set_Up_Trunks();
  bool Set_Up_All_Trunks();
  bool Set_Up_Group_Trunks();
  bool Set_Up_One_Trunk();
  bool Set_Up_One_Item();
  void Extension_Title(int i);
  void Enable_At_Ends();
  bool Step(int by, std::string_view dial_code);

  ReportCriteria& criteria_;
  std::string prefix_word_;  // "Report :  "
  bool thai_ = false;
  Services services_;
  StepView view_;
  int index_ = 1, first_ = 1, last_ = 1;
  std::string trunk_mode_;  // "ALL", "DEP", "TRK" for trunk selections
  std::string prefix_;      // the group entry in front of a trunk entry
  std::string ext_suffix_;  // what followed ">" in the extension label
  std::vector<std::string> step_list_;
};

}  // namespace ovira
