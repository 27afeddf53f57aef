#pragma once
// The Summary report's department lists, read from the directory rows given
// to the run (the extension table's rows and the department and root rows),
// never from a database: the extensions of one department, the
// sub-departments of the chosen departments, extension names, and the grid
// put in order of its item labels. The Thai run reads the Thai paths and
// names, every other run the English ones. Every list is in the order of
// the sorted list boxes (Sorted_List_Less), where a department path sorts
// before the extension labels that follow it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/engine/departments_of_calls.h"
#include "main/reports/engine/report_criteria.h"
#include "main/reports/engine/report_run.h"
#include "main/reports/engine/summary_grid.h"

namespace ovira {

// The cleaned name of an extension row: trimmed, tabs made blanks, line
// breaks removed. Thai or English by the run's language.
std::string Extension_Clean_Name(const ExtensionRow& row, std::string_view language);

// The extension label of a row: its trimmed number and, when the cleaned
// name is not empty, " : " and the name.
std::string Extension_Label(const ExtensionRow& row, std::string_view language);

// The full paths of the extensions directly in `department` (compared
// untrimmed, as the criteria carry it), in sorted order.
std::vector<std::string> Department_Extension_Paths(const ReportInputs& inputs, std::string_view department);

// Whether a list step wrote everything it had (false: it stopped at the
// grid's or the selection's last row).
struct DepartmentListOutcome {
  std::size_t rows = 0;
  bool capped = false;
};

// The rows of a one-department report: every row's label emptied, then one
// row per extension of the department, labelled with its full path.
DepartmentListOutcome Do_List_Department_Extensions(SummaryGrid& grid, const ReportInputs& inputs,
                                                    std::string_view department);

// The label of extension number `number` ("< 101 >"): number, " : " and the
// cleaned name of its first extension row; the number alone when it has no
// row or no name.
std::string Do_Get_Name_In_Dep(const ReportInputs& inputs, std::string_view number);

// The grid in order of its trimmed labels: every labelled row, wherever it
// stands, moved exactly once, rows with equal labels keeping their order;
// the rows after them cleared. Then rows 1, 2, ... whose labels hold "<"
// are relabelled from their first "<" on by Do_Get_Name_In_Dep; the first
// row without one ends that.
void Do_Sort_Grid_By_Item(SummaryGrid& grid, const ReportInputs& inputs);

// A new selection for the sub-department mode: entry 1 as given, then each
// chosen department (under its path in the run's language) and every department below it at any depth, each once,
// in sorted order. The given selection is not changed. Without department
// rows the selection has no items.
SelectionList Do_Expand_Sub_Departments(const SelectionList& selection, const ReportInputs& inputs,
                                        bool* capped = nullptr);

// The rows of the sub-department mode: for each chosen department, its
// path and then the labels of the extensions directly in it, in sorted
// order. Row labels are emptied first; figures are left as they are.
// A department's extensions are those the directory places in it and
// those its calls carry (`carried`, by Thai path): an extension that has
// moved out since is listed under it too.
// With "[ All Department ]", the departments only the calls still name
// (`found`) follow, each with its extensions, and then the group of the
// extensions without a department.
DepartmentListOutcome Do_Fill_Sub_Department_Rows(SummaryGrid& grid, const SelectionList& selection,
                                                  const ReportInputs& inputs,
                                                  const std::vector<CallDepartment>& found = {},
                                                  const std::vector<CallDepartment>& carried = {});

}  // namespace ovira
