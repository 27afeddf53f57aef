#include "webserver/reports/web_month_files.h"

#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_criteria.h"

namespace ovira {

ReportWindow Web_Report_Window(const WebReportCriteria& criteria) {
  ReportCriteria c;
  c.str_Report_Start_Date = criteria.str_Web_Start_Date;
  c.str_Report_Start_Time = criteria.str_Web_Start_Time;
  c.str_Report_End_Date = criteria.str_Web_End_Date;
  c.str_Report_End_Time = criteria.str_Web_End_Time;
  return Report_Window_Of(c);
}

std::vector<std::string> Build_Web_Month_Files(const WebReportCriteria& criteria) {
  // The report windows read the same months for the same range; their
  // planner is the one list.
  const ReportWindow range = Web_Report_Window(criteria);
  const MonthPlan plan = Plan_Report_Months(range.start_date, range.start_time, range.end_date, range.end_time);
  std::vector<std::string> files;
  files.reserve(plan.months.size());
  for (const MonthSlice& month : plan.months) files.push_back(month.month_file);
  return files;
}

}  // namespace ovira
