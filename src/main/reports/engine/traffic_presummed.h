#pragma once
// The Traffic report's reading of the pre-summed department files of a
// month: DDep (one row per department and day) into the day, weekday and
// month grids, HDep (one row per department and hour of the day) into the
// hour grid. A row is added when its department is one of the chosen items
// (entries 2 on of the selection list, compared exactly with the row's
// Item); nothing else about a call is known here, so the planner offers
// only months whose every stored call belongs to the report.
//
// A file is opened read-only for one read and closed on every path. Its
// rows are gathered first and added only once the whole file has been
// read, so a file that fails midway adds nothing: it is named in the run,
// which goes on and ends incomplete. A row that cannot be placed (a day
// that is no date, an hour outside 0 to 23) is skipped and counted.
#include <string_view>

#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_run.h"
#include "main/reports/engine/traffic_grids.h"

namespace ovira {

// The DDep file beside `month_file` ("Report-MMYYYY.db") into the day,
// weekday and month grids. A day without a day row of its own (past the
// day grid's cap) adds nowhere, as a single call of that day would add to
// the hour grid alone.
// A chosen department is found under either language's path of it, which
// the directory's department rows in `inputs` give.
void Traffic_Sum_Day_Department_File(TrafficRun& run, std::string_view month_file,
                                     const MonthReadOptions& options = {}, const ReportInputs* inputs = nullptr);

// The HDep file beside `month_file` into the hour grid, hour h into row h.
void Traffic_Sum_Hour_Department_File(TrafficRun& run, std::string_view month_file,
                                      const MonthReadOptions& options = {}, const ReportInputs* inputs = nullptr);

}  // namespace ovira
