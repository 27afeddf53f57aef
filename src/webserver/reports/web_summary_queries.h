#pragma once
// The web Summary's run and its record queries. The queries are the
// report engine's raw walk (one read-only connection per month file and
// slice, every value bound, closed on every path) with the web's own row
// rules and targets. A call outside the session's scope is never read; a
// call that cannot be placed (no "<" in its department text, a class
// outside 1 to 9) is skipped, counted and logged once per request.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "main/reports/engine/call_row.h"
#include "main/reports/engine/department_names.h"
#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_run.h"
#include "main/reports/engine/summary_grid.h"
#include "main/reports/engine/summary_query.h"
#include "webserver/reports/web_report_criteria.h"

namespace ovira {

// The Summary's options 1 to 12, from its own fields.
struct WebSummaryOptions {
  SummaryClassTicks shown{};  // options 1..8: SUM1..SUM8 not empty
  int measure = 0;            // option 9: 0 cost, 1 calls (REP2), 2 time (REP3), 3 missed (REP4)
  bool data_only = false;     // option 10: OPT2
  bool vat = false;           // option 11: OPT1
  bool sort = false;          // option 12: OPT3
  bool all_sub_department = false;  // SUMSUB exactly "OK"
};
WebSummaryOptions Web_Summary_Options_Of(const WebReportRequest& request, const WebReportCriteria& criteria);

// One web Summary request: its criteria, its options, its two grids (the
// grid the queries fill and the one its sort fills) and the item-to-row
// map of the all-departments walk. Nothing of it outlives the request.
struct WebSummaryRun {
  WebReportCriteria criteria;
  WebSummaryOptions options;
  std::string str_Web_Item_Kind;  // "DEP", "EXT", "ALL" or "SUB"
  SummaryRun run;                 // run.grid is the query grid; run.str_Grid_Row_Index the row map
  SummaryGrid str_Web_Summary_Sort_Grid;
  ReportInputs inputs;
  // The names the page shows its departments by: for the English page the
  // directory's English paths, and those the calls carry for a department
  // only they hold.
  DepartmentNames department_names;

  SummaryGrid& Thai_Summary_Keep_Data() { return run.grid; }
};

// A run made ready for its queries: the range, the site and the dial code
// of the criteria, the grid cleared, nothing skipped yet.
void Start_Web_Summary_Run(WebSummaryRun& w, const WebReportCriteria& criteria);
// The item-to-row map of the item rows, for the all-departments query.
void Build_Web_Item_Row_Map(WebSummaryRun& w);
// The skipped calls logged in one line, the unread month files named.
void Finish_Web_Summary_Run(WebSummaryRun& w);

// The row rules of every web query loop: nothing for a call without a User
// or of another dial code; otherwise the call with Status, Destination and
// Department in the report's language and an account code shown as its
// bracketed name.
std::optional<CallRow> Read_Web_Call_Record(const CallRow& stored, const WebReportCriteria& criteria);
// The first half of those rules alone, for a loop that reads none of the
// texts they set: the call has a User and the report's dial code.
bool Web_Call_Readable(const CallRow& stored, const WebReportCriteria& criteria);
// The Summary's rule on top: a call whose Show is 2 is not counted.
bool Web_Summary_Counts(const CallRow& call);
// The scope condition of every web read: only calls whose DepThai lies
// below the account's department ("[ PABX ]" reads all).
void Add_Web_Scope_Clause(CallQuery& query, const WebReportCriteria& criteria);

// The four queries over one slice of one month file (a name such as
// "Report-012024.db").
// Departments and extensions are named by their Thai paths (DepThai of a
// call), whatever the page's language.
// The calls of one department's own extensions, each to the item row that
// is its extension's full path; a call without such a row takes the first
// empty row, under its path.
void Query_Summary_Department(WebSummaryRun& w, std::string_view department, SummarySlice slice,
                              const std::string& month_file);
// The calls of one department's own extensions, all to row `row`.
void Query_Summary_Department_Row(WebSummaryRun& w, std::size_t row, std::string_view department,
                                  SummarySlice slice, const std::string& month_file);
// The calls of extensions without a department (their Thai path names no
// department, or only the root), added to row `row`.
void Query_Summary_No_Department_Row(WebSummaryRun& w, std::size_t row, SummarySlice slice,
                                     const std::string& month_file);
// The calls of one extension number, all to row `row`.
void Query_Summary_User_Row(WebSummaryRun& w, std::size_t row, std::string_view extension, SummarySlice slice,
                            const std::string& month_file);
// Every call of the slice, each to its department's row in the row map.
void Query_Summary_All(WebSummaryRun& w, SummarySlice slice, const std::string& month_file);

// The record walk: for every month file of the range in order, the three
// slices, each handed to `query`. A range that ends before it starts reads
// no month.
void Walk_Web_Summary_Months(WebSummaryRun& w,
                             const std::function<void(SummarySlice slice, const std::string& month_file)>& query);

}  // namespace ovira
