#pragma once
// The Summary report's source planner: for each month of the range, whether
// its share of the range is read from the raw calls or from a pre-summed
// file (MExt per extension and month, MDep per department and month, DDep
// per department and day), and how the raw calls are routed to their rows
// (one query per row, or one pass through a row index). The plan is a pure
// function of plain inputs and gives the reads in the order they run; the
// executor runs them through the query procedures into the run's grid.
//
// Pre-summed files know nothing of the time of day, the dial code, the
// special limits, the site or the find filter, and cover whole months or
// whole days, so they serve only a report with no special limits, every
// dial code, every site and no find filter, and only a month (or the days)
// the range covers whole. A month whose file does not serve (its kind is
// not built, or it does not follow its month file) is read raw in its place.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/summary_data_build.h"
#include "main/reports/engine/summary_query.h"
#include "main/reports/engine/summary_row_queries.h"
#include "main/reports/engine/summary_serving.h"
#include "main/store/schemas.h"

namespace ovira {

// One read of a plan, named after the query procedure that runs it.
enum class SummaryReadKind {
  Department,           // Do_Sum_Raw_Department: item = the department path
  DepartmentRow,        // Do_Sum_Raw_Department_Row: row, item = its label
  DepartmentTree,       // Do_Sum_Raw_Department_Tree: rows through the department index
  Extension,            // Do_Sum_Raw_Extension: item = the extension number (row 1)
  ExtensionRow,         // Do_Sum_Raw_Extension_Row: row, item = its extension number
  ExtensionTree,        // Do_Sum_Raw_In_Department: rows through the extension index
  TrunkRow,             // Do_Sum_Raw_Trunk_Row: row, item = a trunk number or port name
  TrunkTree,            // Do_Sum_Raw_All_Trunks: rows through the trunk index
  Destinations,         // Do_Sum_Raw_Destinations
  MonthExtensionFile,   // Do_Sum_Month_Extension_File (MExt)
  MonthDepartmentFile,  // Do_Sum_Month_Department_File (MDep)
  DayDepartmentFile,    // Do_Sum_Day_Department_File (DDep)
};

struct SummaryRead {
  SummaryReadKind kind = SummaryReadKind::Destinations;
  std::string month_file;  // "Report-MMYYYY.db"; a summary read names the month its file is beside
  SummarySlice slice = SummarySlice::First;  // raw reads only
  std::size_t row = 0;     // the row reads only
  std::string item;

  bool Raw() const;
  bool operator==(const SummaryRead&) const = default;
};

// What the plan is made from.
struct SummaryPlanInputs {
  std::string group;       // "DEP", "EXT", "TRK", "DES"
  std::string build_mode;  // "DEP", "ALL", "SUB", "EXT", "IN", ...
  std::string department;  // one-department mode: entry 1 of the selection, trimmed
  std::vector<std::string> labels;   // the grid's item rows from row 1, trimmed
  std::vector<MonthSources> months;  // the listed months in order, with the state of their MExt, MDep, DDep files
  int month_count = 1;               // Do_Count_Report_Months of the range
  std::array<bool, 3> flags{};       // month flags 1..3 at [0]..[2]
  bool special_report = false;       // the limit filters are on
  bool every_dial_code = true;       // the dial-code box reads "ALL"
  bool every_site = true;            // the run covers all sites
  bool find_filter = false;          // a find filter is on
  SummaryBuildSwitches switches;
};

struct SummaryReadPlan {
  std::vector<SummaryRead> reads;
  bool no_arm = false;  // no arm takes this group and build mode: nothing is read
};

// The reads of one build. Arms by group and build mode: one department;
// all or some departments; one extension; some or all extensions, or those
// of one department; departments with all sub-departments; trunks;
// destinations. Missing files are not read. Up to 11 department rows, or
// up to 14 extension or trunk rows, each row is queried on its own; with
// more, each slice of a month is read once and routed through a row index.
SummaryReadPlan Plan_Summary_Sources(const SummaryPlanInputs& in);

// Runs reads in order into the run's grid. Each row index is built from the
// grid's labels right before the first read that routes through it. The
// three slices of one month read for one row (or one pass) in a row are
// read as one, slice All: one statement per month instead of three. The run
// stops after the first read that names a file it could not read (or
// throws, which names the read's file); the rows summed so far stay.
class SummaryReadExecutor {
 public:
  virtual ~SummaryReadExecutor() = default;
  // The file that ended the run; empty when every read ran.
  std::string Run(SummaryRun& run, const ReportInputs& inputs, const std::vector<SummaryRead>& reads);

 protected:
  // One read through its query procedure.
  virtual void Read(SummaryRun& run, const ReportInputs& inputs, const SummaryRead& read,
                    const SummaryTrunkIndex& trunks);
};

// The planner of the Summary window, a mail run and a web request: the
// plan's inputs gathered from the run, its criteria, the clock (month flags
// are worked out at planning time) and the files in the record folder, then
// the plan run by the executor.
class SummaryFilePlanner : public SummarySourcePlanner {
 public:
  explicit SummaryFilePlanner(const SummaryBuildSwitches& switches, SummaryReadExecutor* executor = nullptr);

  std::string Plan_Sources(SummaryRun& run, const ReportInputs& inputs, const MonthPlan& months) override;
  std::set<std::string> Months_From_Department_Files(const SummaryRun& run, const ReportInputs& inputs,
                                                     const MonthPlan& months) override;

  // The inputs and the plan this planner would run now.
  SummaryPlanInputs Plan_Inputs(const SummaryRun& run, const ReportInputs& inputs, const MonthPlan& months) const;

 private:
  SummaryBuildSwitches switches_;
  SummaryReadExecutor own_executor_;
  SummaryReadExecutor* executor_;
};

}  // namespace ovira
