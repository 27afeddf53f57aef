#pragma once
// One whole Traffic build, as the window, the mail run and the web page each
// make it: the grids reset and labelled for the criteria's dates and the
// selection worked out, then (when the selection has something to read)
// the month files of the range planned and read, and what could not be read
// noted in the table. Showing a view of the grids is the caller's next step
// (Do_Traffic_Show_View), since a window redraws from the same grids many
// times per build.
#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_run.h"
#include "main/reports/engine/traffic_grids.h"
#include "main/store/schemas.h"

namespace ovira {

// `thai` labels the weekday rows in Thai. Gives how the build started: only
// a Read build has read anything; the other steps leave the grids reset and
// labelled and the table empty.
TrafficBuildStart Do_Traffic_Build(TrafficRun& run, const ReportInputs& inputs, const SummaryBuildSwitches& switches,
                                   bool thai, const MonthReadOptions& options = {});

}  // namespace ovira
