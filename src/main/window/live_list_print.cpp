/*
 * Copies the list model into the print kit's own structure. Every column goes in, those of width 0
 * too, so cell n of a row still matches column n.
 */
#include "main/window/live_list_print.h"

namespace ovira {

MainCommands::ListRows Live_List_Rows_For_Print(const LiveListModel& list) {
  MainCommands::ListRows out;
  const auto widths = list.Column_Widths_Twips();
  for (int i = 1; i <= kListColumns; ++i)
    out.columns.push_back({widths[static_cast<size_t>(i)], list.Alignment(i - 1)});
  out.rows.reserve(list.rows().size());
  for (const TextRow& row : list.rows()) out.rows.push_back(row.cells);
  return out;
}

}  // namespace ovira
