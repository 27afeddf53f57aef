#pragma once
// One report run: a window's, a mail run's or a web request's. The run owns
// its criteria, the calls it loaded and the table it fills; nothing is
// shared with the call pipeline or with another run. What a run reads from
// the rest of the program comes in as plain inputs.
#include <functional>
#include <string>
#include <vector>

#include "main/call/directory_rows.h"
#include "main/intake/directory_tables.h"
#include "main/rating/rate_code_tables.h"
#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/call_row.h"
#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_criteria.h"
#include "main/reports/engine/report_table.h"
#include "platform/clock.h"
#include "shared/reload_find_settings.h"
#include "shared/user_levels.h"

namespace ovira {

struct ReportInputs {
  const DirectoryTables* directory = nullptr;
  // The DataExtension rows the directory tables leave out: the root and the
  // department rows.
  std::vector<ExtensionRow> department_rows;
  const RateCodeTables* code_tables = nullptr;
  LogOnState log_on;
  bool administrator = false;
  std::string str_Level_Login_Action_Status;
  FindCriteria find;
  std::string find_label;  // the main window's find label; blank: no find filter
  std::string str_Language;
  std::string str_Current_Zone;
  const Clock* clock = nullptr;  // none: the program's clock
};

struct ReportRun {
  ReportCriteria criteria;  // the run's own copy
  std::vector<CallRow> calls;
  ReportTable table;
  MonthPlan plan;
  MonthReadOutcome read;
};

// Loads the calls of the run's range into run.calls: the months of its
// dates and times, each call inside the report window, passing the find
// filter and the limit filters, and then `keep` (the family's own tests;
// none keeps all). What could not be read goes into run.table.
void Load_Report_Calls(ReportRun& run, const ReportInputs& inputs, const CallQuery& query = {},
                       const std::function<bool(const CallRow&)>& keep = {}, const MonthReadOptions& options = {});

}  // namespace ovira
