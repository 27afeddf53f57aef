#pragma once
// The live list as the print kit takes it: its visible columns in their
// order with their widths in twips and their alignments, and its rows as
// they are shown, the head rows included.
#include "main/startup/main_commands.h"
#include "main/window/live_list_model.h"

namespace ovira {

MainCommands::ListRows Live_List_Rows_For_Print(const LiveListModel& list);

}  // namespace ovira
