#pragma once
// The Summary report's data build: the run's grid emptied and labelled by
// report group and selection shape (the build mode), the month files of the
// range listed, and the source planner called with them. The build ends
// with the run's grid filled; the list display reads it afterwards.
//
// A month file that cannot be read ends the build: the rows summed so far
// stay, the file is named in a notice and the result is marked incomplete.
// Every month file is opened for one read and closed again on every path.
#include <set>
#include <string>
#include <string_view>

#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_run.h"
#include "main/reports/engine/summary_query.h"

namespace ovira {

// Fills the measures of the labelled rows from the month files of the
// range. Plan_Sources returns the file that ended the build (a file that
// could not be read), or empty when every read ran. Its default reads month
// by month through Plan_Month and stops after the first month that fails.
class SummarySourcePlanner {
 public:
  virtual ~SummarySourcePlanner() = default;
  virtual std::string Plan_Sources(SummaryRun& run, const ReportInputs& inputs, const MonthPlan& months);
  virtual void Plan_Month(SummaryRun& run, const ReportInputs& inputs, const std::string& month_file);
  // The months (their month file names) the plan reads whole from their
  // MDep files; the departments of those months are the files' items. None
  // by default: every month's calls are read.
  virtual std::set<std::string> Months_From_Department_Files(const SummaryRun& run, const ReportInputs& inputs,
                                                             const MonthPlan& months);
};

// The plain plan: every slice of the month read from the raw calls, by
// build mode. One department: its calls into the rows of their extension
// paths. All or some departments: each row by its department path. One
// extension, or extensions: each row by its extension number. Trunk and
// destination runs read nothing here.
class RawSummaryPlanner : public SummarySourcePlanner {
 public:
  void Plan_Month(SummaryRun& run, const ReportInputs& inputs, const std::string& month_file) override;
};

// The month files of the run's range in month order ("Report-MMYYYY.db"),
// at most 120 of them; past that the rest are left out and the plan says
// so. A range whose end comes before its start gives none.
MonthPlan Do_Build_Month_File_List(const ReportCriteria& criteria);

// "Report :  " (Thai: "รายงาน :  ") and the title with every "[ PABX ]\["
// turned into "[".
std::string Summary_Report_Label(std::string_view title, std::string_view language);

struct SummaryBuildResult {
  const SummaryGrid* grid = nullptr;  // the run's grid
  bool built = false;          // false: the group has no build and the grid was left as it was
  bool report_label = false;   // nothing was chosen: the build ended with the label
  std::string label_job;       // the job label to show when report_label is set
  MonthPlan months;            // the month files listed (none when the build ended early)
  bool planned = false;        // the planner was called
  std::string failed_file;     // the month file that ended the build, if one did
  bool incomplete = false;     // something was left out; the run's table says what
};

// One build of the run: Start_Summary_Build, the rows, the month list and
// the planner, then Finish_Summary_Build and the run's grid marked kept
// (bGrid_Kept). The sub-department mode reads an expanded copy of the
// selection and leaves the run's criteria as they were.
SummaryBuildResult Do_Build_Summary_Data(SummaryRun& run, const ReportInputs& inputs, SummarySourcePlanner& planner);

}  // namespace ovira
