#include "webserver/reports/web_month_files.h"

#include <set>

#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_criteria.h"
#include "main/reports/engine/summary_query.h"

namespace ovira {

ReportWindow Web_Report_Window(const WebReportCriteria& criteria) {
  ReportCriteria c;
  c.str_Report_Start_Date = criteria.str_Web_Start_Date;
  c.str_Report_Start_Time = criteria.str_Web_Start_Time;
  c.str_Report_End_Date = criteria.str_Web_End_Date;
  c.str_Report_End_Time = criteria.str_Web_End_Time;
  return Report_Window_Of(c);
}

MonthPlan Web_Month_Plan(const WebReportCriteria& criteria) {
  // The report windows read the same months for the same range; their
  // planner is the one list.
  const ReportWindow range = Web_Report_Window(criteria);
  return Plan_Report_Months(range.start_date, range.start_time, range.end_date, range.end_time);
}

std::vector<std::string> Build_Web_Month_Files(const WebReportCriteria& criteria) {
  const MonthPlan plan = Web_Month_Plan(criteria);
  std::vector<std::string> files;
  files.reserve(plan.months.size());
  // A month before 2000 or after 2099 has no file name: nothing is read
  // for it, and it is not named as a file that could not be read.
  for (const MonthSlice& month : plan.months)
    if (!month.month_file.empty()) files.push_back(month.month_file);
  return files;
}

MonthReadOutcome Read_Web_Month_Pieces(const WebReportCriteria& criteria, const ReportWindow& range,
                                       const CallQuery& query, const std::function<bool(const CallRow&)>& on_row,
                                       const MonthReadOptions& options) {
  std::vector<MonthSlice> slices;
  for (const std::string& month_file : Build_Web_Month_Files(criteria))
    for (const SummarySlice slice : kSummarySlices)
      if (std::optional<MonthSlice> s = Summary_Slice_Bounds(slice, month_file, range)) slices.push_back(*s);
  MonthReadOutcome o = Read_Month_Calls(slices, query, on_row, options);
  std::set<std::string> named;
  std::vector<MonthReadFailure> failed;
  for (MonthReadFailure& f : o.failed)
    if (named.insert(f.month_file).second) failed.push_back(std::move(f));
  o.failed = std::move(failed);
  return o;
}

}  // namespace ovira
