#pragma once
// The rows of the sub-department display as the calls find them. Under
// each department's row stand the rows of the extensions its calls carry;
// a call belongs to the department its Thai path names when it was stored,
// so an extension that moved between departments has a row under each, and
// each row holds only the calls stored under that department. The group of
// extensions without a department (its "( No Department )" row) takes the
// calls whose path names no department, or only the root when the root is
// no group of its own.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "main/reports/engine/call_row.h"
#include "main/reports/engine/departments_of_calls.h"
#include "main/reports/engine/report_run.h"
#include "main/reports/engine/summary_grid.h"

namespace ovira {

class SubDepartmentRows {
 public:
  // From the grid's rows as the display lays them out: a department row
  // (its path in the window's language; `found` names the departments the
  // directory does not hold), then its extension rows ("< n > : name"),
  // and the no-department row with its extension rows.
  static SubDepartmentRows Build(const SummaryGrid& grid, const ReportInputs& inputs,
                                 const std::vector<CallDepartment>& found);

  bool Built() const { return built_; }
  // The extension row of a stored call, by its Thai path; 0 for none.
  std::size_t Of_Call(const CallRow& call) const;

 private:
  bool built_ = false;
  std::unordered_map<std::string, std::size_t> rows_;  // by the Thai path of department and extension
};

}  // namespace ovira
