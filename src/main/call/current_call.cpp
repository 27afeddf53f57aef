#include "main/call/current_call.h"

#include <utility>

namespace ovira {

void Clear_Current_Call(CurrentCall& call) {
  // The starting values are copied over the call rather than a new call
  // built and moved in: every member is reset all the same, and the texts
  // keep their storage for the next record.
  static const CurrentCallFields fresh;
  std::string report_file = std::move(call.str_Call_Report_File);
  std::string log_file = std::move(call.str_Call_Log_File);
  std::string record = std::move(call.str_Call_Record);
  std::string raw_line = std::move(call.str_Call_Raw_Line);
  std::string raw_line2 = std::move(call.str_Call_Raw_Line2);
  static_cast<CurrentCallFields&>(call) = fresh;
  // The lookups' rows start empty: some 150 texts a record, emptied in place
  // rather than assigned one by one.
  for (std::string& cell : call.CurrentTrunkRecord) cell.clear();
  for (std::string& cell : call.CurrentExtensionRecord) cell.clear();
  for (std::string& cell : call.TimerSetLineKind) cell.clear();
  call.str_Call_Report_File = std::move(report_file);
  call.str_Call_Log_File = std::move(log_file);
  call.str_Call_Record = std::move(record);
  call.str_Call_Raw_Line = std::move(raw_line);
  call.str_Call_Raw_Line2 = std::move(raw_line2);
}

}  // namespace ovira
