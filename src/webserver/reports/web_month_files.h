#pragma once
// The month files a web report reads: one list for every report family,
// the months of the range in order, at most 120.
#include <functional>
#include <string>
#include <vector>

#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/month_reader.h"
#include "webserver/reports/web_report_criteria.h"

namespace ovira {

// The months the range of the form's dates covers, as the report windows
// plan them: at most 120, and marked (with the windows' notice) when the
// range has more.
MonthPlan Web_Month_Plan(const WebReportCriteria& criteria);

// The month file names ("Report-MMYYYY.db") from the month of the start
// date to the month of the end date; a month outside the years 2000 to 2099
// names no file and is left out. None when the range ends before it
// starts: an earlier end month, an earlier end day within one month, or
// an earlier end time on one day (an equal time reads that day). A range
// of more than 120 months keeps its first 120.
std::vector<std::string> Build_Web_Month_Files(const WebReportCriteria& criteria);

// The range of the form's dates and times as the report windows read it,
// so every web family plans and filters over the same window.
ReportWindow Web_Report_Window(const WebReportCriteria& criteria);

// Reads every month file of the range in its three day pieces, in order,
// each narrowed by `query`, handing each row to `on_row`. A file that
// cannot be read failed in each of its pieces: it is named once.
MonthReadOutcome Read_Web_Month_Pieces(const WebReportCriteria& criteria, const ReportWindow& range,
                                       const CallQuery& query, const std::function<bool(const CallRow&)>& on_row,
                                       const MonthReadOptions& options);

}  // namespace ovira
