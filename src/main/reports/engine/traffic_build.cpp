/*
 * Runs one Traffic build in its fixed order: the start prepares grids and selection, the month
 * files are read only on a Read step, and the finish then notes the outcome.
 */
#include "main/reports/engine/traffic_build.h"

#include "main/reports/engine/traffic_planner.h"

namespace ovira {

TrafficBuildStart Do_Traffic_Build(TrafficRun& run, const ReportInputs& inputs, const SummaryBuildSwitches& switches,
                                   bool thai, const MonthReadOptions& options) {
  const TrafficBuildStart start = Start_Traffic_Build(run, thai);
  if (start.step != TrafficBuildStep::Read) return start;
  Do_Traffic_Plan_Sources(run, inputs, switches, options);
  Finish_Traffic_Build(run);
  return start;
}

}  // namespace ovira
