#include "main/reports/engine/summary_data_build.h"

#include <array>
#include <exception>
#include <utility>

#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/report_title.h"
#include "main/reports/engine/summary_department_lists.h"
#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

bool Begins(std::string_view text, char c) { return !text.empty() && text.front() == c; }

// Rows 1, 2, ... get the chosen items, trimmed, up to the first empty one.
void Copy_Items(SummaryGrid& grid, const SelectionList& selection) {
  std::size_t r = 0;
  for (std::size_t i = 2; i <= kSelectionEntries && r < kSummaryGridRows; ++i) {
    std::string item = Trim_Blanks(selection.Entry(i));
    if (item.empty()) break;
    grid.Row(++r).label = std::move(item);
  }
}

// Rows 1, 2, ... get the trunk entries (trimmed, beginning with "<") from
// entry `first` on. A trunk list skips other entries; a trunk group's list
// ends at the first of them.
void Copy_Trunks(SummaryGrid& grid, const SelectionList& selection, std::size_t first, bool end_at_other) {
  std::size_t r = 0;
  for (std::size_t i = first; i <= kSelectionEntries && r < kSummaryGridRows; ++i) {
    std::string item = Trim_Blanks(selection.Entry(i));
    if (item.empty()) break;
    if (!Begins(item, '<')) {
      if (end_at_other) break;
      continue;
    }
    grid.Row(++r).label = std::move(item);
  }
}

bool Is_Carrier_Title(std::string_view title) {
  static constexpr std::array<std::string_view, 9> kCarriers = {
      "[ CAT - 009 ]",  "[ CAT - 001 ]",  "[ TOT - 007 ]",   "[ TOT - 008 ]",   "[ AIS - 005 ]",
      "[ DTAC - 004 ]", "[ TRUE - 006 ]", "[ TT&T - 1549 ]", "[ OTHER - XXX ]"};
  for (std::string_view c : kCarriers)
    if (title == c) return true;
  return false;
}

void Plan_Slices(const std::function<void(SummarySlice)>& read) {
  for (SummarySlice s : kSummarySlices) read(s);
}

// None when the run was given no department rows: no directory to tell a
// deleted department by.
ListedDepartment Directory_Holds(const ReportInputs& inputs) {
  if (!Directory_Holds_Departments(inputs)) return {};
  return [&inputs](std::string_view thai, std::string_view english) {
    return Directory_Holds_Department(inputs, thai, english);
  };
}

// The sub-department display's group of extensions without a department
// (the last group) is shown only when its extensions have calls.
void Drop_Empty_No_Department_Group(SummaryGrid& grid) {
  const std::size_t named = grid.Named_Rows();
  std::size_t head = 0;
  for (std::size_t r = 1; r <= named && head == 0; ++r)
    if (Is_No_Department_Label(grid.Row(r).label)) head = r;
  if (head == 0) return;
  for (std::size_t r = head; r <= named; ++r)
    for (int c = 1; c <= kSummaryClasses; ++c)
      if (grid.Row(r).Class(c).connected != 0 || grid.Row(r).Class(c).missed != 0) return;
  for (std::size_t r = head; r <= named; ++r) grid.Row(r) = SummaryGridRow{};
}

// What the rows step decided: end with the Report label, go on to the
// month list, or stop with the rows as they are.
enum class Next { Label, Months, Stop };

// The run's choice: the selection list (its first two entries trimmed) and
// the report title.
struct ChosenItems {
  ChosenItems(const SelectionList& list, const std::string& report_title)
      : sel(list), L1(Trim_Blanks(list.Entry(1))), L2(Trim_Blanks(list.Entry(2))), title(report_title) {}

  const SelectionList& sel;
  const std::string L1, L2;
  const std::string& title;
};

// The rows step's outcome: what comes next, whether the rows are sorted
// once summed, and whether a directory list was longer than the grid.
struct RowsPlan {
  Next next = Next::Months;
  bool sort_after = false;
  bool lists_capped = false;
};

// Copy the items, or end with the label when none was chosen.
Next Items_Or_Label(SummaryGrid& grid, const ChosenItems& chosen) {
  if (chosen.L2.empty()) return Next::Label;
  Copy_Items(grid, chosen.sel);
  return Next::Months;
}

RowsPlan Department_Rows(SummaryRun& run, const ReportInputs& inputs, const ChosenItems& chosen,
                         SummarySourcePlanner& planner) {
  RowsPlan plan;
  if (run.criteria.str_Report_All_Sub_Department != "0") {
    run.str_Build_Mode = "SUB";
    bool capped = false;
    const SelectionList expanded = Do_Expand_Sub_Departments(chosen.sel, inputs, &capped);
    // Every department the calls carry, with the extensions they carry:
    // a department lists those extensions besides its own, and with every
    // department chosen one the directory no longer holds gets a group.
    const std::vector<CallDepartment> carried = Summary_Departments_Only_Calls_Hold(
        run, {}, [](std::string_view, std::string_view) { return false; });
    std::vector<CallDepartment> found;
    if (const ListedDepartment held = Directory_Holds(inputs); held && chosen.L1 == "[ All Department ]")
      for (const CallDepartment& d : carried)
        if (!held(d.thai, d.english)) found.push_back(d);
    plan.lists_capped = capped || Do_Fill_Sub_Department_Rows(run.grid, expanded, inputs, found, carried).capped;
    run.sub_department_rows = SubDepartmentRows::Build(run.grid, inputs, found);
  } else if (chosen.L1 != "[ All Department ]" && chosen.L1 != "[ Some Department ]") {
    run.str_Build_Mode = "DEP";
    // The department is chosen by its Thai path; its extensions are listed
    // under their paths in the window's language.
    const std::string department = Department_Path_In(inputs, chosen.sel.Entry(1), inputs.str_Language);
    plan.lists_capped = Do_List_Department_Extensions(run.grid, inputs, department).capped;
    plan.sort_after = true;
  } else {
    run.str_Build_Mode = "ALL";
    plan.next = Items_Or_Label(run.grid, chosen);
    // "[ All Department ]" is every call: the departments only the calls
    // still name, and the calls of extensions without a department, get
    // rows of their own after the department rows.
    if (plan.next == Next::Months && chosen.L1 == "[ All Department ]") {
      // The months read whole from their department files tell their
      // departments by those files' items, so they read no calls for it.
      const std::set<std::string> told =
          planner.Months_From_Department_Files(run, inputs, Do_Build_Month_File_List(run.criteria));
      Add_All_Department_Rows(run, inputs, inputs.str_Language, Directory_Holds(inputs), {}, told);
    } else {
      run.department_rows = SummaryDepartmentRows::Build(run.grid, inputs);
    }
  }
  return plan;
}

Next Extension_Rows(SummaryRun& run, const ChosenItems& chosen) {
  if (chosen.L1 == "[ All Extension ]" || chosen.L1 == "[ Some Extension ]") {
    run.str_Build_Mode = "ALL";
    return Items_Or_Label(run.grid, chosen);
  }
  if (Begins(chosen.L1, '[')) {
    run.str_Build_Mode = "IN";
    return Items_Or_Label(run.grid, chosen);
  }
  run.str_Build_Mode = "EXT";
  run.grid.Row(1).label = chosen.L1;
  return Next::Months;
}

// A trunk run leaves the build mode as it was.
Next Trunk_Rows(SummaryGrid& grid, const ChosenItems& chosen) {
  const SelectionList& sel = chosen.sel;
  const std::string& L1 = chosen.L1;
  if (chosen.L2.empty()) return Next::Label;
  if (L1 == "[ All Trunk ]" || L1 == "[ Some Trunk ]") {
    Copy_Trunks(grid, sel, 2, false);
  } else if (Begins(L1, '[')) {
    std::size_t own = 0;
    for (std::size_t i = 2; i <= kSelectionEntries && own == 0; ++i) {
      const std::string e = Trim_Blanks(sel.Entry(i));
      if (e.empty()) break;
      if (e == L1) own = i;
    }
    if (own != 0 && own < kSelectionEntries) Copy_Trunks(grid, sel, own + 1, true);
  } else if (Begins(L1, '<')) {
    grid.Row(1).label = L1;
  } else {
    return Next::Stop;
  }
  return Next::Months;
}

// The title is compared untrimmed.
Next Destination_Rows(SummaryRun& run, const ChosenItems& chosen) {
  const SelectionList& sel = chosen.sel;
  const std::string& L1 = chosen.L1;
  const std::string& T = chosen.title;
  if ((L1 == "[ ALL ]" && T == "[ ALL ]") || (L1 == "[ Some Destination ]" && T == "[ Some Destination ]")) {
    run.str_Build_Mode = "ALL";
    return Items_Or_Label(run.grid, chosen);
  }
  if (T == sel.Entry(1) && T == "[ Over Sea ]")
    run.str_Build_Mode = "SEA";
  else if (Is_Carrier_Title(T))
    run.str_Build_Mode = "CAT";
  else if (T == sel.Entry(1) && T != sel.Entry(2))
    run.str_Build_Mode = "DEP";
  else
    return Next::Stop;
  Copy_Items(run.grid, sel);
  return Next::Months;
}

}  // namespace

std::string SummarySourcePlanner::Plan_Sources(SummaryRun& run, const ReportInputs& inputs, const MonthPlan& months) {
  for (const MonthSlice& m : months.months) {
    const std::size_t failed_before = run.read.failed.size();
    try {
      Plan_Month(run, inputs, m.month_file);
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Report, "summary build ended on month file " + m.month_file + ": " + e.what());
      run.read.failed.push_back({m.month_file, e.what()});
    }
    // A month that cannot be read ends the build with what was summed before it.
    if (run.read.failed.size() > failed_before) return m.month_file;
  }
  return {};
}

void SummarySourcePlanner::Plan_Month(SummaryRun&, const ReportInputs&, const std::string&) {}

std::set<std::string> SummarySourcePlanner::Months_From_Department_Files(const SummaryRun&, const ReportInputs&,
                                                                         const MonthPlan&) {
  return {};
}

void RawSummaryPlanner::Plan_Month(SummaryRun& run, const ReportInputs& inputs, const std::string& month_file) {
  const ReportCriteria& c = run.criteria;
  const std::string& mode = run.str_Build_Mode;
  if (c.str_Report_Group == "DEP" && mode == "DEP") {
    const std::string department = Trim_Blanks(c.str_Report_Select_List.Entry(1));
    Plan_Slices([&](SummarySlice s) { Do_Sum_Raw_Department(run, inputs, department, s, month_file); });
    return;
  }
  const bool by_department = c.str_Report_Group == "DEP" && (mode == "ALL" || mode == "SUB");
  const bool by_extension = c.str_Report_Group == "EXT" || (c.str_Report_Group == "DEP" && mode == "SUB");
  if (!by_department && !by_extension) return;
  const std::size_t rows = run.grid.Named_Rows();
  for (std::size_t r = 1; r <= rows; ++r) {
    const std::string label = Trim_Blanks(run.grid.Row(r).label);
    if (by_extension && Begins(label, '<')) {
      const std::string number = Summary_Extension_Item(label);
      Plan_Slices([&](SummarySlice s) { Do_Sum_Raw_Extension_Row(run, inputs, r, number, s, month_file); });
    } else if (by_department && (Begins(label, '[') || Is_No_Department_Label(label))) {
      Plan_Slices([&](SummarySlice s) { Do_Sum_Raw_Department_Row(run, inputs, r, label, s, month_file); });
    }
  }
}

MonthPlan Do_Build_Month_File_List(const ReportCriteria& criteria) {
  const ReportWindow w = Report_Window_Of(criteria);
  return Plan_Report_Months(w.start_date, w.start_time, w.end_date, w.end_time);
}

std::string Summary_Report_Label(std::string_view title, std::string_view language) {
  const std::string head = language == "Thai" ? "รายงาน :  " : "Report :  ";
  return head + Shown_Report_Title(title);
}

SummaryBuildResult Do_Build_Summary_Data(SummaryRun& run, const ReportInputs& inputs, SummarySourcePlanner& planner) {
  SummaryBuildResult result;
  result.grid = &run.grid;
  const ReportCriteria& c = run.criteria;
  const std::string& group = c.str_Report_Group;

  if (group != "DEP" && group != "EXT" && group != "TRK" && group != "DES") {
    run.bGrid_Kept = true;  // no build for this group: the grid keeps what it held
    return result;
  }
  result.built = true;
  Start_Summary_Build(run);

  const ChosenItems chosen{c.str_Report_Select_List, c.str_Report_Title};
  RowsPlan plan;
  if (group == "DEP")
    plan = Department_Rows(run, inputs, chosen, planner);
  else if (group == "EXT")
    plan.next = Extension_Rows(run, chosen);
  else if (group == "TRK")
    plan.next = Trunk_Rows(run.grid, chosen);
  else
    plan.next = Destination_Rows(run, chosen);

  if (plan.lists_capped)
    run.table.Leave_Out("directory rows past row " + std::to_string(kSummaryGridRows), "more rows than the grid holds",
                        "The department has more rows than the report holds; the rest are left out, so the report "
                        "is incomplete.");

  if (plan.next == Next::Label) {
    result.report_label = true;
    result.label_job = Summary_Report_Label(chosen.title, inputs.str_Language);
  } else if (plan.next == Next::Months) {
    result.months = Do_Build_Month_File_List(c);
    result.planned = !result.months.months.empty();
    if (result.planned) result.failed_file = planner.Plan_Sources(run, inputs, result.months);
    Drop_Empty_No_Department_Row(run.grid, run.department_rows);
    if (run.str_Build_Mode == "SUB") Drop_Empty_No_Department_Group(run.grid);
    if (plan.sort_after) Do_Sort_Grid_By_Item(run.grid, inputs);
  }

  Finish_Summary_Build(run);
  Note_Read_Outcome(run.table, result.months, MonthReadOutcome{});
  result.incomplete = run.table.Incomplete();
  run.bGrid_Kept = true;
  return result;
}

}  // namespace ovira
