#pragma once
// The web Traffic report's run: the view and measure of the form, the three
// grids labelled for the range (hour bands, the days of the range, the
// weekdays), the target the run counts, and the walk that reads the month
// files of the range into the grids. The run keeps typed rows end to end;
// the pages read its grids and the month files it could not read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/call_row.h"
#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/traffic_grids.h"
#include "webserver/reports/web_report_criteria.h"

namespace ovira {

// The Traffic form's own two choices. Values compare exactly, letter case
// counting; anything else falls back.
struct WebTrafficOptions {
  std::string str_Web_Report_View = "DATE";     // "HOUR", "DATE" or "WEEK"
  std::string str_Web_Report_Measure = "COST";  // "COST", "TIME", "CALL" or "MIS"
};
WebTrafficOptions Web_Traffic_Options_Of(const WebReportRequest& request);

// Call classes 1 to 9 are counted; class 9 has its own figures, which the
// views do not show.
inline constexpr int kWebTrafficClasses = 9;

// The three grids of one run. Every row holds the figures of each call
// class (the engine's row, so one adder serves every Traffic report).
struct WebTrafficGrids {
  std::vector<TrafficRow> str_Web_Traffic_Hour_Grid;  // 24 rows, "00:00 - 00:59" .. "23:00 - 23:59"
  std::vector<TrafficRow> str_Web_Traffic_Date_Grid;  // the days of the range, "dd/mm/yyyy", at most 2,001
  std::vector<TrafficRow> str_Web_Traffic_Week_Grid;  // Sunday to Saturday in the report's language
  std::unordered_map<std::int64_t, std::size_t> date_rows;  // yyyymmdd -> its row of the date grid
};

// The grids emptied and labelled for the range (dates yyyymmdd): the date
// rows run from the start to the end day, at most 2,000 days walked and
// then the end day; a start after the end, or one that is no day, gives
// the end day alone, and an end that is no day gives no date rows.
void Label_Web_Traffic_Grids(WebTrafficGrids& grids, std::int64_t start_date, std::int64_t end_date, bool thai);

// What became of one call handed to the bucketing.
enum class WebTrafficCall {
  Counted,
  Outside_Period,      // before the start or after the end, to the second
  Outside_Scope,       // DepThai not below the account's department
  Outside_Target,      // not of the chosen department's own extensions, or not the chosen extension
  No_Extension_Mark,   // a department text without "<": skipped and logged
  Class_Out_Of_Range,  // a call class outside 1 to 9: skipped and logged
};

struct WebTrafficRun {
  WebReportCriteria criteria;
  WebTrafficOptions options;
  // "[ All Department ]", a department's full Thai path ("[ PABX ]\[ Sales ]"),
  // or an extension as "< 1234 >".
  std::string str_Web_Report_Department;
  ReportWindow range;
  WebTrafficGrids grids;
  MonthReadOutcome read;  // every month file of the range; a failed file named once
  std::size_t skipped_no_mark = 0;
  std::size_t skipped_class = 0;
};

// True when a call's Thai department path lies below the account's
// department ("[ PABX ]" holds every call).
bool Web_Traffic_In_Scope(std::string_view dep_thai, std::string_view scope);

// A run made ready: the range of the criteria, the grids labelled, the
// group and the target settled, nothing read yet.
void Start_Web_Traffic_Run(WebTrafficRun& run, const WebReportCriteria& criteria, const WebTrafficOptions& options);

// One call, as the web row rules give it (Read_Web_Call_Record), into the
// hour, date and weekday grids when it belongs to the run. A call on a day
// without a date row counts in the hour grid alone.
WebTrafficCall Add_Web_Traffic_Call(WebTrafficRun& run, const CallRow& call);

// Reads every month file of the range (three day pieces each) into the
// grids: only the target's calls, of the run's site, inside the account's
// scope. A file that cannot be read is named in `run.read` and the next
// month is read; a month without a file reads nothing.
void Walk_Web_Traffic_Months(WebTrafficRun& run, const MonthReadOptions& options = {});

// The calls skipped by the bucketing, logged in one line.
void Finish_Web_Traffic_Run(WebTrafficRun& run);

// The whole run for one request's criteria: started, walked and finished.
WebTrafficRun Run_Web_Traffic(const WebReportCriteria& criteria, const WebTrafficOptions& options,
                              const MonthReadOptions& read_options = {});

// The run of one submitted Traffic form: its criteria read with the
// Traffic options, then the whole run. Nothing when the target lies outside
// the session's scope or was not offered (the browser gets the department
// page).
std::optional<WebTrafficRun> Web_Traffic_Request_Run(const WebReportRequest& request,
                                                     const MonthReadOptions& read_options = {});

}  // namespace ovira
