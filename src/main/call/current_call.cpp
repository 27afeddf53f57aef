#include "main/call/current_call.h"

#include <utility>

namespace ovira {

void Clear_Current_Call(CurrentCall& call) {
  CurrentCall fresh;
  fresh.str_Call_Report_File = std::move(call.str_Call_Report_File);
  fresh.str_Call_Log_File = std::move(call.str_Call_Log_File);
  fresh.str_Call_Record = std::move(call.str_Call_Record);
  fresh.str_Call_Raw_Line = std::move(call.str_Call_Raw_Line);
  fresh.str_Call_Raw_Line2 = std::move(call.str_Call_Raw_Line2);
  call = std::move(fresh);
}

}  // namespace ovira
