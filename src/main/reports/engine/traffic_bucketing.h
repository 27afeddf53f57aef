#pragma once
// One stored call into the Traffic grids: whether it belongs to the report
// (find patterns, the report's date and time window, the limit filters,
// the selection of departments, extensions, trunks or destinations) and,
// when it does, its figures added to its hour, day, weekday and month rows.
#include <string>
#include <string_view>

#include "main/reports/engine/call_row.h"
#include "main/reports/engine/report_run.h"
#include "main/reports/engine/traffic_grids.h"

namespace ovira {

// The carrier label of an international call by the first digits dialled:
// "[ CAT - 001 ]" ... "[ TRUE - 006 ]", "[ TT&T - 1549 ]", else
// "[ OTHER - XXX ]".
std::string Traffic_Carrier_Name(std::string_view dial_number);
// The call-class label of a destination group (zone: the exchange's own
// long-distance zone, which counts as local).
std::string Traffic_Class_Name(long destination_group, long zone);

// True when the run's selection admits the call. Department and extension
// reports find the chosen path in either of the call's paths, whatever the
// language it was chosen or stored in.
bool Traffic_Selection_Admits(const TrafficRun& run, const ReportInputs& inputs, const CallRow& call);

// Adds the call into the run's grids when it belongs to the report; true
// when it was counted. A call whose class lies outside 1 to 10 is left out
// and counted for the build's log line.
bool Traffic_Add_Call(TrafficRun& run, const ReportInputs& inputs, const CallRow& call);

// Adds one call's figures into one row of a grid.
void Add_To_Traffic_Row(TrafficRow& row, const CallRow& call);

}  // namespace ovira
