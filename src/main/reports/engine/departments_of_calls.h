#pragma once
// The departments a range's calls carry that a list of departments does
// not hold: a department deleted from the directory after its calls were
// stored still owns those calls, so every all-departments view gives it a
// row of its own, under the name its calls were stored with. A call's
// department is the department part of its Thai path (the English one when
// it has none); a call of an extension without a department is none of
// them.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_criteria.h"

namespace ovira {

struct CallDepartment {
  std::string thai, english;            // the department parts of the stored paths
  std::vector<std::string> extensions;  // the extensions' own nodes ("< 301 >"), in list order

  // The name shown in a window of that language: the Thai path in a Thai
  // window, else the English one when the calls carry it.
  const std::string& Shown(std::string_view language) const;
};

// Whether a call's department (its Thai part, then its English part) is
// one the caller already lists, or no department at all.
using ListedDepartment = std::function<bool(std::string_view thai, std::string_view english)>;

// Every department of the calls in the criteria's range that `listed`
// does not own, in the order of the sorted lists by the Thai path. `query`
// narrows the calls as the report does (site, scope); its columns are
// replaced. The months named in `from_department_files` (month file names)
// are covered whole by the range and their MDep files serve: their
// departments are the items those files summed, so their calls are not
// read; the departments only such items name get their paths in both
// languages from one pass over the month's first calls (one opening of the
// month file for all of them, however many). What could not be read is
// left to the report's own reads, which name it.
std::vector<CallDepartment> Departments_Only_Calls_Hold(const ReportCriteria& criteria, CallQuery query,
                                                        const ListedDepartment& listed,
                                                        const MonthReadOptions& options = {},
                                                        const std::set<std::string>& from_department_files = {});

// The months of the criteria's range that it covers from their first
// second to their last and whose MDep file serves (it follows its month
// file): those whose departments their MDep file tells. None when the
// report narrows the calls in a way the file does not know (a site, a
// scope, a dial code: `narrowed`).
std::set<std::string> Months_Told_By_Department_Files(const ReportCriteria& criteria, bool narrowed,
                                                      const MonthReadOptions& options = {});

}  // namespace ovira
