/*
 * Turns a finished flat list into one department line in place, going by row positions.
 * Show_Summary_List fills the table from the grid first and then hands it to Apply_Show_Dep_Only,
 * which decides by the box and the display whether Collapse_Summary_To_Department runs. The
 * collapse checks the layout before it changes a row, so a table it declines stays whole. The rows
 * it erases are gone from the table, while the grid is untouched and remains the source of a full
 * list.
 */
#include "main/reports/engine/summary_dep_only.h"

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "main/reports/engine/report_title.h"
#include "main/reports/engine/summary_sorted_views.h"
#include "platform/diag_log.h"

namespace ovira {

namespace {

bool Is_Zero_Text(const std::string& t) { return t == "0" || t == "0:00" || t == "0.00"; }

}  // namespace

bool Summary_Dep_Only_Offered(const SummaryListOptions& o) { return !o.by_department; }

std::string Summary_Dep_Only_Name(std::string_view selection_label) { return Shown_Report_Title(selection_label); }

bool Collapse_Summary_To_Department(ReportTable& table, std::string_view selection_label) {
  std::vector<ReportRow>& rows = table.rows;
  constexpr std::size_t kShapeRows = kSummaryFlatHeadRows + kSummaryFlatCloseRows;
  if (rows.size() <= kShapeRows) return false;  // no item row
  // A flat list has its first item right below the heading block, its
  // totals row third from the end and no group totals.
  if (rows[kSummaryDepOnlyLineRow].kind != RowKind::Item || rows[rows.size() - 3].kind != RowKind::Total ||
      table.Count_Rows(RowKind::Subtotal) != 0)
    return false;

  // Keep the first item row as the department line; drop the others.
  const auto first_dropped = rows.begin() + static_cast<std::ptrdiff_t>(kSummaryDepOnlyLineRow + 1);
  const auto first_closing = rows.end() - static_cast<std::ptrdiff_t>(kSummaryFlatCloseRows);
  // With 12 rows the items are rows 4 to 7 (0-based) and the closing block starts at 8, so rows 5
  // to 7 go and 9 remain. With a single item both ends are row 5 and nothing is erased.
  rows.erase(first_dropped, first_closing);

  // Looked up after the erase, which moves the closing rows up: in that example the totals go from
  // row 9 to row 6.
  const ReportRow& totals = rows[rows.size() - 3];
  ReportRow line = rows[kSummaryDepOnlyLineRow];
  line.kind = RowKind::Item;
  line.cells.resize(kSummaryListColumns);
  line.cells[kSummaryNameCell] = Summary_Dep_Only_Name(selection_label);
  for (int cell = Summary_Class_Cell(1); cell <= kSummaryWithVatCell; ++cell) {
    const std::string& t = totals.Cell(static_cast<std::size_t>(cell));
    // The dash is text only; the figures copied below come straight from the totals row.
    line.cells[static_cast<std::size_t>(cell)] = Is_Zero_Text(t) ? "-" : t;
  }
  line.figures = totals.figures;
  rows[kSummaryDepOnlyLineRow] = std::move(line);
  return true;
}

SummaryListShown Apply_Show_Dep_Only(const SummaryListOptions& o, bool dep_only, std::string_view selection_label,
                                     ReportTable& table) {
  if (!dep_only) return SummaryListShown::Full;
  if (!Summary_Dep_Only_Offered(o)) {
    Diag_Log(DiagEvent::Report, "Show Dep. only refused for the list by sub-department");
    table.Add_Notice("\"Show Dep. only\" applies to a list of one department only; the full list is shown.");
    return SummaryListShown::DepOnlyRefused;
  }
  return Collapse_Summary_To_Department(table, o.names.Shown(selection_label)) ? SummaryListShown::DepartmentOnly
                                                                                : SummaryListShown::Full;
}

SummaryListShown Show_Summary_List(const SummaryGrid& grid, const SummaryListOptions& o, bool dep_only,
                                   std::string_view selection_label, SummaryListState& state, ReportTable& table) {
  Fill_Sorted_Summary_List(grid, o, state, table);
  return Apply_Show_Dep_Only(o, dep_only, selection_label, table);
}

}  // namespace ovira
