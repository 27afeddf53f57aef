#pragma once
// The Summary report's raw call-record queries: each reads one slice of
// one month file through the month reader and adds its calls into the run's
// grid. Every query runs the same steps: the slice of the range, the
// clauses (item, site, dial code, left-out classes, all bound values), the
// record read back, the record's own tests (user, dial code, find
// patterns, special limits), the row it belongs to, and the addition. The
// month file is opened read-only for the one read and closed on every
// path; a file that cannot be read is named in the run and the build goes
// on. A record that cannot be placed (no "<" in its department text, a
// class outside 1 to 9, no free grid row) is skipped and counted, and the
// build logs the counts once at its end.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/call_row.h"
#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_criteria.h"
#include "main/reports/engine/report_run.h"
#include "main/reports/engine/report_table.h"
#include "main/reports/engine/summary_department_rows.h"
#include "main/reports/engine/summary_grid.h"
#include "main/reports/engine/summary_sub_department_rows.h"

namespace ovira {

// The three parts of a range that a raw query reads from each month file:
// the first day from the start time, the days strictly between, and the
// last day up to the end time. `All` is the three of them read in one
// statement: the same calls in the same order.
enum class SummarySlice { First, Between, Last, All };
inline constexpr std::array<SummarySlice, 3> kSummarySlices = {SummarySlice::First, SummarySlice::Between,
                                                               SummarySlice::Last};
// "1", "2" and "3"; any other text is no slice and reads nothing.
std::optional<SummarySlice> Summary_Slice_Of(std::string_view text);

// The part of `month_file` that a slice of the range reads, or none when the
// slice reads nothing: the last day only when the range starts on an
// earlier day, and a single-day range through the first slice alone, with
// both of its times. A range that starts after its end reads the start day
// from the start time on.
std::optional<MonthSlice> Summary_Slice_Bounds(SummarySlice slice, const std::string& month_file,
                                               const ReportWindow& range);

// The site condition of a run: "0" reads every site; otherwise the [Space]
// of that site's calls, which is empty for site 1.
std::string Space_Filter_Of(std::string_view str_Report_PABX);

// The call classes (1..8, ascending) that a raw query leaves out of its
// statement. Only in auto mode: before a grid is kept, every class whose
// box is clear; after a kept build to which classes were added, every class
// not among the added digits; otherwise none.
std::vector<int> Summary_Excluded_Classes(bool bSummary_Auto, bool bGrid_Kept, const SummaryClassTicks& ticked,
                                          std::string_view str_Add_Call_Types);

// The extension number a row's label names ("< 1234 > : Reception" gives
// "1234"); a label that is a full path names the number of its last node,
// whatever its department names hold. Empty when it names none.
std::string Summary_Extension_Item(std::string_view label);

// The department path of an extension's full path "[ PABX ]\[ Sales ]\< 12 >":
// what stands before its last node "< 12 >". None when the path does not end
// in such a node or nothing stands before it.
std::optional<std::string> Department_Of_Extension_Path(std::string_view path);

// Records a build could not place, by reason.
struct SummarySkips {
  std::size_t no_extension_mark = 0;   // a department text without "<"
  std::size_t class_out_of_range = 0;  // a call class outside 1 to 9
  std::size_t grid_full = 0;           // a new row was needed past row 10,000
  std::size_t Total() const { return no_extension_mark + class_out_of_range + grid_full; }
};

// One Summary run: a window's build, a mail run or a web request. It owns
// its criteria, its grid and what its queries left out; nothing is shared
// with another run or with the call pipeline.
struct SummaryRun {
  ReportCriteria criteria;
  SummaryGrid grid;
  std::string str_Build_Mode;          // "DEP", "ALL", "SUB", "IN", "EXT", "SEA", "CAT"
  std::string str_Space_Filter = "0";  // Space_Filter_Of the run's site
  std::string dial_code = "ALL";       // "ALL": every code; "" the calls without one
  bool bSummary_Auto = false;
  SummaryClassTicks ticked = kAllSummaryClasses;
  bool bGrid_Kept = false;
  std::string str_Add_Call_Types;  // digits of the classes ticked since the kept build
  SummaryRowIndex str_Grid_Row_Index;  // built by the planner before the all-rows queries
  SummaryDepartmentRows department_rows;  // the all-departments rows, built with the rows
  SubDepartmentRows sub_department_rows;  // the sub-department display's rows, built with the rows
  MonthReadOptions read_options;

  SummarySkips skipped;
  MonthReadOutcome read;  // over every query of the build; a failed file named once
  ReportTable table;      // notices, what was left out, the incomplete mark
};

// Starts a build: the grid cleared, and nothing skipped or failed yet.
void Start_Summary_Build(SummaryRun& run);
// Ends a build: the skipped records logged in one line, and every failed
// file, skipped row and skipped record put into the run's table with a
// notice and the incomplete mark.
void Finish_Summary_Build(SummaryRun& run);

// The departments only the calls of the run's range still name, read with
// the run's site and dial code added to `query`.
std::vector<CallDepartment> Summary_Departments_Only_Calls_Hold(const SummaryRun& run, CallQuery query,
                                                                const ListedDepartment& listed,
                                                                const std::set<std::string>& from_department_files = {});

// The rows of an all-departments report after the listed departments the
// grid holds: one row per department that only the range's calls still
// name (labelled by its path in the run's language), then the row of the
// calls without a department (labelled in `no_department_language`); and
// the run's department rows built over all of them. A department the
// directory still holds (`held`) is no such department, listed or not;
// without a directory to tell (no `held`) no such row is added.
// `query` narrows the calls as the report's own reads do; the run's site
// and dial code are added to it. The months of `from_department_files` are
// told by their MDep files' items instead of their calls.
void Add_All_Department_Rows(SummaryRun& run, const ReportInputs& inputs, std::string_view no_department_language,
                             const ListedDepartment& held, CallQuery query = {},
                             const std::set<std::string>& from_department_files = {});

// The grid row a record that passed its tests goes to, or 0 for none. A
// target that skips a record for a reason of its own counts it in
// run.skipped.
using SummaryTarget = std::function<std::size_t(SummaryRun& run, const CallRow& call)>;

// The shared steps of every raw query over one slice of one month file
// (a name such as "Report-012024.db", read from the record folder), with
// the query's own item clauses and target.
void Run_Summary_Raw_Query(SummaryRun& run, const ReportInputs& inputs, SummarySlice slice,
                           const std::string& month_file, const CallQuery& item_clauses,
                           const SummaryTarget& target);

// The item row labelled exactly `label`; else the first empty row, which
// takes that label; 0 when no row is left, counted as a skipped record.
std::size_t Summary_Row_Of_Label(SummaryRun& run, const std::string& label);

// The calls of one department (those whose Thai path lies directly under
// the department's Thai path, whatever the directory holds now), each
// added to the row named after its extension's full path in the language
// of the windows; a path without a row takes the first empty one. Only in
// a one-department report (build mode and group "DEP"); otherwise nothing
// is read.
void Do_Sum_Raw_Department(SummaryRun& run, const ReportInputs& inputs, std::string_view item, SummarySlice slice,
                           const std::string& month_file);
// The calls of one department, all added to row `row` (1..10,000; any
// other throws std::out_of_range before a file is opened).
void Do_Sum_Raw_Department_Row(SummaryRun& run, const ReportInputs& inputs, std::size_t row, std::string_view item,
                               SummarySlice slice, const std::string& month_file);
// The calls of one extension (the whole [User]), added to row 1.
void Do_Sum_Raw_Extension(SummaryRun& run, const ReportInputs& inputs, std::string_view item, SummarySlice slice,
                          const std::string& month_file);
// The calls of one extension, added to row `row` (as the department row).
void Do_Sum_Raw_Extension_Row(SummaryRun& run, const ReportInputs& inputs, std::size_t row, std::string_view item,
                              SummarySlice slice, const std::string& month_file);

// The row of a call in a list of departments: the department path of its
// extension's full path (in the language of the windows) looked up in the
// run's row index (department form). A department text without "<" is
// skipped and counted; a department with no row, or a path without a
// department node ("< 2141 >"), adds nothing.
std::size_t Department_Tree_Row(SummaryRun& run, const ReportInputs& inputs, const CallRow& call);
// The calls of every department in one pass, each added to its
// department's row through the row index.
void Do_Sum_Raw_Department_Tree(SummaryRun& run, const ReportInputs& inputs, SummarySlice slice,
                                const std::string& month_file);

}  // namespace ovira
