#pragma once
// "Show Dep. only" over the Summary list. A report of one department can
// show its finished flat list as one line for the department, carrying the
// totals; turning the box off builds the full list again from the grid.
// The box is offered for the flat display only: the department display has
// its own totals per group, and collapsing it by the flat layout's fixed
// row positions would garble it.
#include <cstddef>
#include <string>
#include <string_view>

#include "main/reports/engine/report_table.h"
#include "main/reports/engine/summary_grid.h"
#include "main/reports/engine/summary_list.h"

namespace ovira {

// A flat list's fixed shape: four heading rows, the item rows, four closing
// rows with the totals row third of them.
inline constexpr std::size_t kSummaryFlatHeadRows = 4;
inline constexpr std::size_t kSummaryFlatCloseRows = 4;
// The department line takes the first item row's place.
inline constexpr std::size_t kSummaryDepOnlyLineRow = kSummaryFlatHeadRows;  // 0-based

// Whether the box can be offered for the display the options ask for.
bool Summary_Dep_Only_Offered(const SummaryListOptions& o);

// The department line's name: the selection's label with every
// "[ PABX ]\[" written as "[".
std::string Summary_Dep_Only_Name(std::string_view selection_label);

// Collapses a finished flat list to its heading block, one department line
// and its closing rows: the line is named from the selection's label and
// takes the totals row's cells 4 to 14 (a zero shown as "-") and figures;
// the totals row keeps its text with the full list's item count. A list
// with no item row is left as it is, and so is a list not in the flat
// layout (a department list). Gives whether the list was collapsed.
bool Collapse_Summary_To_Department(ReportTable& table, std::string_view selection_label);

enum class SummaryListShown {
  Full,            // the whole list as built from the grid
  DepartmentOnly,  // collapsed to the department line
  DepOnlyRefused,  // "Show Dep. only" asked for the department display: the whole list, with a notice
};

// "Show Dep. only" applied to a finished list: with the box on, a flat list
// is collapsed; for the department display the box is refused and a notice
// says so, the list staying whole. With the box off nothing changes.
SummaryListShown Apply_Show_Dep_Only(const SummaryListOptions& o, bool dep_only, std::string_view selection_label,
                                     ReportTable& table);

// Builds the Summary list from the grid (sorted when ">> Sort Calls" is
// ticked) and, when "Show Dep. only" is on for a flat display, collapses the
// finished list. Asked for the department display, the box is refused: the
// full list is built and a notice says so. With the box off the list is
// always built in full from the grid, so turning it off brings every item
// row back.
SummaryListShown Show_Summary_List(const SummaryGrid& grid, const SummaryListOptions& o, bool dep_only,
                                   std::string_view selection_label, SummaryListState& state, ReportTable& table);

}  // namespace ovira
