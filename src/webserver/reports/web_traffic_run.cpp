#include "webserver/reports/web_traffic_run.h"

#include <cstdio>

#include "main/reports/engine/report_criteria.h"
#include "main/reports/engine/summary_query.h"
#include "main/reports/engine/traffic_bucketing.h"
#include "platform/diag_log.h"
#include "shared/text.h"
#include "shared/user_levels.h"
#include "webserver/web_directory.h"
#include "webserver/reports/web_month_files.h"
#include "webserver/reports/web_summary_queries.h"

namespace ovira {

namespace {

std::string Date_Label(std::int64_t yyyymmdd) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", static_cast<int>(yyyymmdd % 100),
                static_cast<int>(yyyymmdd / 100 % 100), static_cast<int>(yyyymmdd / 10000));
  return buf;
}

// The target of the run from the form's choice: an extension is cut to its
// bracketed number ("< 1234 > : Reception" counts "< 1234 >"); a department
// label is made the full path the calls carry.
std::string Target_Of(const WebReportCriteria& criteria) {
  const std::string title = Trim_Blanks(criteria.str_Web_Select_List.Entry(1));
  if (criteria.str_Web_Report_Group == "ALL") return std::string(kAllDepartmentLabel);
  if (criteria.str_Web_Report_Group == "EXT") {
    const std::size_t close = title.find('>');
    return close == std::string::npos ? title : title.substr(0, close + 1);
  }
  // The same full path the criteria reader checked against the scope.
  return Department_Full_Path(title);
}

// The clauses that narrow a month file's rows to the run's calls: the
// target, the site, the dial code and the scope, every value bound.
CallQuery Traffic_Query(const WebTrafficRun& run) {
  CallQuery q;
  const std::string& group = run.criteria.str_Web_Report_Group;
  if (group == "DEP") q.begins_with.push_back({"DepThai", run.str_Web_Report_Department + "\\<"});
  if (group == "EXT") q.equals.push_back({"User", Summary_Extension_Item(run.str_Web_Report_Department)});
  if (run.criteria.str_Web_Space != "0") q.equals.push_back({"Space", run.criteria.str_Web_Space, true});
  if (run.criteria.str_Web_Dial_Code != "ALL") q.equals.push_back({"DialCode", run.criteria.str_Web_Dial_Code, true});
  Add_Web_Scope_Clause(q, run.criteria);
  return q;
}

bool In_Target(const WebTrafficRun& run, std::string_view dep_thai) {
  const std::string& group = run.criteria.str_Web_Report_Group;
  if (group == "ALL") return true;
  // Department: the extensions placed directly in it; a sub-department's
  // extension carries a longer path.
  if (group == "DEP") return dep_thai.find(run.str_Web_Report_Department + "\\<") != std::string_view::npos;
  return dep_thai.find("\\" + run.str_Web_Report_Department) != std::string_view::npos;
}

}  // namespace

WebTrafficOptions Web_Traffic_Options_Of(const WebReportRequest& request) {
  WebTrafficOptions o;
  const std::string measure = request.Field("REPORT");
  if (measure == "COST" || measure == "TIME" || measure == "CALL" || measure == "MIS")
    o.str_Web_Report_Measure = measure;
  const std::string view = request.Field("SHOW");
  if (view == "HOUR" || view == "DATE" || view == "WEEK") o.str_Web_Report_View = view;
  return o;
}

void Label_Web_Traffic_Grids(WebTrafficGrids& g, std::int64_t start_date, std::int64_t end_date, bool thai) {
  g = WebTrafficGrids{};
  for (int h = 0; h < 24; ++h) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:00 - %02d:59", h, h);
    g.str_Web_Traffic_Hour_Grid.push_back(TrafficRow{buf, {}});
  }
  // An end that names no day of the calendar labels no day: there is no
  // row a call could be counted in.
  if (Valid_Date_Number(end_date))
    for (std::int64_t d : Traffic_Day_Walk(start_date, end_date)) {
      // A day met twice (only the end day can be) keeps its first row.
      g.date_rows.emplace(d, g.str_Web_Traffic_Date_Grid.size());
      g.str_Web_Traffic_Date_Grid.push_back(TrafficRow{Date_Label(d), {}});
    }
  for (const std::string& day : Traffic_Weekday_Labels(thai)) g.str_Web_Traffic_Week_Grid.push_back(TrafficRow{day, {}});
}

bool Web_Traffic_In_Scope(std::string_view dep_thai, std::string_view scope) {
  if (scope.empty() || scope == kWholeExchangeScope) return true;
  return dep_thai.size() > scope.size() && dep_thai.starts_with(scope) && dep_thai[scope.size()] == '\\';
}

void Start_Web_Traffic_Run(WebTrafficRun& run, const WebReportCriteria& criteria, const WebTrafficOptions& options) {
  run = WebTrafficRun{};
  run.criteria = criteria;
  run.options = options;
  run.range = Web_Report_Window(criteria);
  run.str_Web_Report_Department = Target_Of(criteria);
  Label_Web_Traffic_Grids(run.grids, run.range.start_date, run.range.end_date, criteria.Thai());
}

WebTrafficCall Add_Web_Traffic_Call(WebTrafficRun& run, const CallRow& call) {
  if (!In_Report_Window(run.range, call.Date, call.LongTime)) return WebTrafficCall::Outside_Period;
  const std::string dep_thai = Trim_Blanks(call.DepThai);
  if (!Web_Traffic_In_Scope(dep_thai, run.criteria.str_Web_Scope)) return WebTrafficCall::Outside_Scope;
  if (!In_Target(run, dep_thai)) return WebTrafficCall::Outside_Target;
  if (call.Department.find('<') == std::string::npos) {
    ++run.skipped_no_mark;
    return WebTrafficCall::No_Extension_Mark;
  }
  if (call.Destype < 1 || call.Destype > kWebTrafficClasses) {
    ++run.skipped_class;
    return WebTrafficCall::Class_Out_Of_Range;
  }
  WebTrafficGrids& g = run.grids;
  // A call counts whole in the hour and day it started.
  Add_To_Traffic_Row(g.str_Web_Traffic_Hour_Grid.at(static_cast<std::size_t>(call.LongTime / 10000)), call);
  const auto day = g.date_rows.find(call.Date);
  if (day == g.date_rows.end()) return WebTrafficCall::Counted;
  Add_To_Traffic_Row(g.str_Web_Traffic_Date_Grid[day->second], call);
  Add_To_Traffic_Row(g.str_Web_Traffic_Week_Grid.at(static_cast<std::size_t>(Weekday_Number(call.Date) - 1)), call);
  return WebTrafficCall::Counted;
}

void Walk_Web_Traffic_Months(WebTrafficRun& run, const MonthReadOptions& options) {
  // An extension target without its number names no calls.
  if (run.criteria.str_Web_Report_Group == "EXT" && Summary_Extension_Item(run.str_Web_Report_Department).empty())
    return;
  run.read = Read_Web_Month_Pieces(run.criteria, run.range, Traffic_Query(run), [&run](const CallRow& stored) {
    if (const std::optional<CallRow> call = Read_Web_Call_Record(stored, run.criteria))
      Add_Web_Traffic_Call(run, *call);
    return true;
  }, options);
}

void Finish_Web_Traffic_Run(WebTrafficRun& run) {
  const std::size_t total = run.skipped_no_mark + run.skipped_class;
  if (total == 0) return;
  Diag_Log(DiagEvent::Report, "web traffic report skipped " + std::to_string(total) + " stored calls: " +
                                  std::to_string(run.skipped_no_mark) + " without \"<\" in the department text, " +
                                  std::to_string(run.skipped_class) + " with a call class outside 1 to 9");
}

WebTrafficRun Run_Web_Traffic(const WebReportCriteria& criteria, const WebTrafficOptions& options,
                              const MonthReadOptions& read_options) {
  WebTrafficRun run;
  Start_Web_Traffic_Run(run, criteria, options);
  Walk_Web_Traffic_Months(run, read_options);
  Finish_Web_Traffic_Run(run);
  return run;
}

std::optional<WebTrafficRun> Web_Traffic_Request_Run(const WebReportRequest& request,
                                                     const MonthReadOptions& read_options) {
  std::optional<WebReportCriteria> criteria = Read_Web_Report_Criteria(request, Web_Criteria_Options_Of("TRA"));
  if (!criteria) return std::nullopt;
  Set_Web_Report_Headings(*criteria);
  return Run_Web_Traffic(*criteria, Web_Traffic_Options_Of(request), read_options);
}

}  // namespace ovira
