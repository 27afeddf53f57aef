#pragma once
// The rows of the all-departments Summary as the calls and the summary
// files find them. A department is stored under its path in the language of
// the moment the call was stored, and chosen under its path in the language
// of the criteria; so each department row is found by both of its paths
// (the directory's department rows give the other one). The calls of
// extensions without a department (a path that is the extension's own node
// alone, or the root when the root is no row of its own) go to one row of
// their own, "( No Department )", which the report lists after the
// department rows.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "main/reports/engine/call_row.h"
#include "main/reports/engine/departments_of_calls.h"
#include "main/reports/engine/report_run.h"
#include "main/reports/engine/summary_grid.h"

namespace ovira {

// The label of the row of calls without a department, by language.
std::string_view No_Department_Label(std::string_view language);
// Whether a label is that row's, in either language.
bool Is_No_Department_Label(std::string_view label);

// A department path and the other language's path of the same department
// (from the directory's department rows), the path first.
std::vector<std::string> Department_Both_Paths(const ReportInputs& inputs, std::string_view department);

// A department path in the language of `language`: the path of the
// directory's department row that has `department` as its path in either
// language; `department` itself (trimmed) when no row has it.
std::string Department_Path_In(const ReportInputs& inputs, std::string_view department, std::string_view language);

// Whether the directory's department rows hold a department by its Thai or
// its English path.
bool Directory_Holds_Department(const ReportInputs& inputs, std::string_view thai, std::string_view english);
// Whether the run was given any department rows (the root's included).
bool Directory_Holds_Departments(const ReportInputs& inputs);

class SummaryDepartmentRows {
 public:
  // From the grid's item rows: each by its trimmed label and by the other
  // language's path of the same department (from the directory's rows, and
  // for a department only the calls hold, from its calls); the
  // no-department row by its label.
  static SummaryDepartmentRows Build(const SummaryGrid& grid, const ReportInputs& inputs,
                                     const std::vector<CallDepartment>& found = {});

  bool Built() const { return built_; }
  std::size_t No_Department_Row() const { return no_department_; }

  // The row of a department part (as Department_Of_Path gives it), in
  // either language; a part that names no department and has no row of its
  // own goes to the no-department row; 0 for none.
  std::size_t Of_Department(std::string_view department) const;

  // The row of a stored call, by the department of its Thai path and else
  // of its English one; 0 for none. `no_path` is set when neither text is a
  // path that ends in its extension's own node.
  std::size_t Of_Call(const CallRow& call, bool* no_path = nullptr) const;

  // Every department text a row's calls are stored under: its label and
  // the other language's path; for the no-department row the empty text
  // and, when the root is no row, the root.
  std::vector<std::string> Stored_Names(std::size_t row) const;

  // Whether a call's department parts name a row, or no department.
  bool Lists(std::string_view thai, std::string_view english) const;

 private:
  bool built_ = false;
  std::size_t no_department_ = 0;
  bool root_row_ = false;
  std::unordered_map<std::string, std::size_t> rows_;
  std::unordered_map<std::size_t, std::vector<std::string>> names_;
};

// The no-department row is shown only when such calls exist in the range:
// a row of no calls is cleared (it stands last, so the items stay whole).
void Drop_Empty_No_Department_Row(SummaryGrid& grid, const SummaryDepartmentRows& rows);

}  // namespace ovira
