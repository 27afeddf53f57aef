/*
 * Fills a run with the calls its criteria ask for and notes in its table what could not be read.
 */
#include "main/reports/engine/report_run.h"

namespace ovira {

void Load_Report_Calls(ReportRun& run, const ReportInputs& inputs, const CallQuery& query,
                       const std::function<bool(const CallRow&)>& keep, const MonthReadOptions& options) {
  const ReportWindow w = Report_Window_Of(run.criteria);
  const SpecialFilters special = Special_Filters_Of(run.criteria);
  run.calls.clear();
  run.plan = Plan_Report_Months(w.start_date, w.start_time, w.end_date, w.end_time);
  run.read = Read_Month_Calls(run.plan.months, query, [&](const CallRow& call) {
    // A rejected call still returns true, because false would end the whole read. The keep test
    // comes last and sees only calls that passed the other filters.
    if (!In_Report_Window(w, call.Date, call.LongTime)) return true;
    const FindFields fields{call.DialNumber, call.Extension, call.Trunk, call.DestinationGroup};
    if (!Do_Find_Pattern_Filter(inputs.find_label, inputs.find, fields)) return true;
    if (!Passes_Special_Filters(special, call)) return true;
    if (!keep || keep(call)) run.calls.push_back(call);
    return true;
  }, options);
  Note_Read_Outcome(run.table, run.plan, run.read);
}

}  // namespace ovira
