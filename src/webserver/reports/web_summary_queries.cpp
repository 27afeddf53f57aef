/*
 * Turns a web Summary request into filtered reads of stored calls that add up in the grid of one
 * WebSummaryRun. The run is started first, its item rows are then labelled, and the queries
 * follow, once per month file and slice. Each query pairs a call filter with a target that picks a
 * grid row, and all go through one helper that adds the account's scope and the web row rules.
 * Rows count from 1, so a target answering 0 places the call nowhere.
 */
#include "webserver/reports/web_summary_queries.h"

#include "shared/text.h"
#include "shared/user_levels.h"
#include "webserver/reports/web_month_files.h"

namespace ovira {

namespace {

// The Summary's row rules in front of a query's own target.
SummaryTarget Web_Target(const WebReportCriteria& criteria, SummaryTarget target) {
  // The criteria are held by reference, so the returned target must not outlive them; here they
  // belong to the run being queried. The inner target gets the converted copy of the call, not the
  // stored row.
  return [&criteria, target = std::move(target)](SummaryRun& run, const CallRow& stored) -> std::size_t {
    const std::optional<CallRow> call = Read_Web_Call_Record(stored, criteria);
    if (!call || !Web_Summary_Counts(*call)) return 0;
    return target(run, *call);
  };
}

void Run_Web_Query(WebSummaryRun& w, SummarySlice slice, const std::string& month_file, CallQuery item,
                   SummaryTarget target) {
  // Added here so that no query can leave the scope out; it narrows the query's own conditions.
  Add_Web_Scope_Clause(item, w.criteria);
  Run_Summary_Raw_Query(w.run, w.inputs, slice, month_file, item, Web_Target(w.criteria, std::move(target)));
}

// The calls of the extensions placed directly in a department, by the
// Thai path: the department path followed by a backslash and the
// extension's "<".
CallQuery Department_Calls(std::string_view department) {
  CallQuery q;
  // The closing "\<" keeps sub-departments out: "[ PABX ]\Sales\<" matches "[ PABX ]\Sales\< 210
  // >" but not "[ PABX ]\Sales\North\< 211 >".
  q.begins_with.push_back({"DepThai", std::string(department) + "\\<"});
  return q;
}

}  // namespace

WebSummaryOptions Web_Summary_Options_Of(const WebReportRequest& request, const WebReportCriteria& criteria) {
  WebSummaryOptions o;
  for (size_t n = 0; n < o.shown.size(); ++n) o.shown[n] = !criteria.str_Web_Sum[n].empty();
  const std::string report = request.Field("REPORT");
  // An absent or unknown REPORT falls back to 0, cost.
  o.measure = report == "REP2" ? 1 : report == "REP3" ? 2 : report == "REP4" ? 3 : 0;
  o.vat = !request.Field("OPT1").empty();
  o.data_only = !request.Field("OPT2").empty();
  o.sort = !request.Field("OPT3").empty();
  o.all_sub_department = request.Field("SUMSUB") == "OK";
  return o;
}

void Start_Web_Summary_Run(WebSummaryRun& w, const WebReportCriteria& criteria) {
  w.criteria = criteria;
  ReportCriteria& c = w.run.criteria;
  c.str_Report_Kind = "Summary";
  c.str_Report_Group = criteria.str_Web_Report_Group;
  c.str_Report_Title = criteria.str_Web_Report_Title;
  c.str_Report_Start_Date = criteria.str_Web_Start_Date;
  c.str_Report_Start_Time = criteria.str_Web_Start_Time;
  c.str_Report_End_Date = criteria.str_Web_End_Date;
  c.str_Report_End_Time = criteria.str_Web_End_Time;
  // The item kind may still be empty at this point; Build_Summary_Items sets both fields again
  // once it knows the selection.
  w.run.str_Build_Mode = w.str_Web_Item_Kind;
  w.run.str_Space_Filter = criteria.str_Web_Space;
  w.run.dial_code = criteria.str_Web_Dial_Code;
  // Items and calls meet on the Thai paths whatever the page's language:
  // the department tree, the item rows and DepThai all carry them, while the
  // English names may differ.
  w.inputs.str_Language = "Thai";
  Clear_Find_Criteria(w.inputs.find);
  Start_Summary_Build(w.run);
  w.str_Web_Summary_Sort_Grid.Clear();
}

void Build_Web_Item_Row_Map(WebSummaryRun& w) {
  // Call this after the item rows have their labels and before Query_Summary_All, as the map is
  // built from the grid as it stands.
  w.run.str_Grid_Row_Index = SummaryRowIndex::Build(w.run.grid, SummaryRowIndex::Form::Department);
}

void Finish_Web_Summary_Run(WebSummaryRun& w) { Finish_Summary_Build(w.run); }

bool Web_Call_Readable(const CallRow& stored, const WebReportCriteria& criteria) {
  // A blank User rejects the call even when the dial code is "ALL".
  if (Trim_Blanks_View(stored.User).empty()) return false;
  return criteria.str_Web_Dial_Code == "ALL" || Trim_Blanks_View(stored.DialCode) == criteria.str_Web_Dial_Code;
}

std::optional<CallRow> Read_Web_Call_Record(const CallRow& stored, const WebReportCriteria& criteria) {
  if (!Web_Call_Readable(stored, criteria)) return std::nullopt;
  CallRow call = stored;
  const bool thai = criteria.Thai();
  call.status = Trim_Blanks(thai ? call.StatusThai : call.StatusEnglish);
  call.Destination = Trim_Blanks(thai ? call.DestinationThai : call.DestinationEnglish);
  call.Department = Trim_Blanks(thai ? call.DepThai : call.DepEnglish);
  // Only a call that carries an account code gets the bracketed name; a blank code stays as it is.
  if (!Trim_Blanks_View(call.Authorize).empty())
    call.Authorize = "< " + Trim_Blanks(thai ? call.NameThai : call.NameEnglish) + " >";
  return call;
}

bool Web_Summary_Counts(const CallRow& call) { return Val_Whole(Trim_Blanks_View(call.Show)) != 2; }

void Add_Web_Scope_Clause(CallQuery& query, const WebReportCriteria& criteria) {
  if (criteria.str_Web_Scope.empty() || criteria.str_Web_Scope == kWholeExchangeScope) return;
  // The trailing backslash stops a sibling with the same beginning: "[ PABX ]\Sales" does not let
  // in "[ PABX ]\Sales2\< 300 >".
  query.begins_with.push_back({"DepThai", criteria.str_Web_Scope + "\\"});
}

void Query_Summary_Department(WebSummaryRun& w, std::string_view department, SummarySlice slice,
                              const std::string& month_file) {
  // The rows are the extensions the calls carry: an extension that left
  // the department since its calls were stored gets a row of its own.
  Run_Web_Query(w, slice, month_file, Department_Calls(department), [](SummaryRun& run, const CallRow& call) {
    // The label comes from DepThai, not from Department, which holds the English path on an
    // English page and would miss the Thai row labels.
    return Summary_Row_Of_Label(run, Trim_Blanks(call.DepThai));
  });
}

void Query_Summary_Department_Row(WebSummaryRun& w, std::size_t row, std::string_view department,
                                  SummarySlice slice, const std::string& month_file) {
  w.run.grid.Row(row);  // a row outside the grid is refused before any file is read
  Run_Web_Query(w, slice, month_file, Department_Calls(department),
                [row](SummaryRun&, const CallRow&) { return row; });
}

void Query_Summary_No_Department_Row(WebSummaryRun& w, std::size_t row, SummarySlice slice,
                                     const std::string& month_file) {
  w.run.grid.Row(row);
  // No text condition picks out these calls, so the whole slice within the scope is read and a
  // call belonging to another row answers 0.
  Run_Web_Query(w, slice, month_file, CallQuery{}, [row](SummaryRun& run, const CallRow& call) {
    return run.department_rows.Of_Call(call) == row ? row : std::size_t{0};
  });
}

void Query_Summary_User_Row(WebSummaryRun& w, std::size_t row, std::string_view extension, SummarySlice slice,
                            const std::string& month_file) {
  w.run.grid.Row(row);
  CallQuery q;
  // Matching the number alone, without a department, keeps the calls an extension made before it
  // moved.
  q.equals.push_back({"User", std::string(extension)});
  Run_Web_Query(w, slice, month_file, std::move(q), [row](SummaryRun&, const CallRow&) { return row; });
}

void Query_Summary_All(WebSummaryRun& w, SummarySlice slice, const std::string& month_file) {
  Run_Web_Query(w, slice, month_file, CallQuery{}, [&w](SummaryRun& run, const CallRow& call) {
    return Department_Tree_Row(run, w.inputs, call);
  });
}

void Walk_Web_Summary_Months(WebSummaryRun& w,
                             const std::function<void(SummarySlice slice, const std::string& month_file)>& query) {
  // Months are the outer loop: a range of two months gives six calls of the query, the first three
  // on the earlier file.
  for (const std::string& month_file : Build_Web_Month_Files(w.criteria))
    for (const SummarySlice slice : kSummarySlices) query(slice, month_file);
}

}  // namespace ovira
