#pragma once
// ">> Sort Calls" over the Summary list: the item rows ordered by the
// chosen measure, largest first, in place. The flat display sorts all its
// item rows as one run; the display by sub-department sorts each group's
// item rows within their block, and the summary section's group rows as
// one more run. Headings, totals rows and blank rows keep their places and
// their texts, and no total is worked out again: the totals do not depend
// on the order.
//
// An item row is one whose name, trimmed, begins with "[" or "<". The order
// is by the value the row's total cell shows (Cost: the total with VAT,
// also while the VAT columns are hidden; Count Calls and Mis Call: the
// count; Time: the duration), compared as a number, taken from the row's
// figures. Rows of equal value are placed by their position in the run
// before the sort (1 for its first item row), the positions compared as
// decimal text with the larger text first: 2 before 10, but 10 before 1,
// and twelve equal rows at 1..12 come out 9, 8, ..., 2, 12, 11, 10, 1. So
// sorting a sorted list again can swap rows of equal value.
//
// Unticking the box builds the list again from the grid, unsorted.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "main/reports/engine/report_table.h"
#include "main/reports/engine/summary_dep_only.h"
#include "main/reports/engine/summary_grid.h"
#include "main/reports/engine/summary_list.h"

namespace ovira {

// Whether a list row is one the sort moves: its name, trimmed, begins with
// "[" or "<".
bool Summary_Sorted_Item_Row(const ReportRow& row);

// The value a row is ordered by, as a whole number of the smallest unit
// its total cell shows: satang of the total with VAT (rounded to two
// decimals, as the cell is written), calls, or seconds.
std::int64_t Summary_Sort_Value(const ReportRow& row, SummaryMeasure measure, Decimal vat_percent);

// The tie rule: whether the item at position `a` stands before the item at
// position `b` when their values are equal (positions from 1).
bool Summary_Tie_Before(std::size_t a, std::size_t b);

// Sorts the item rows of a flat list in place as one run: each item's name,
// figure cells and figures move to the places the item rows held. A list
// without item rows is left as it is.
void Sort_Summary_Flat_View(ReportTable& table, const SummaryListOptions& o);

// Sorts, from list row `start_row` (1 for the first row; 0 counts as 1) to
// the end, each run of item rows that a blank row closes: the item rows of
// each department group within their own block, and from the start the
// summary section's group rows by their group totals. Rows that are neither
// item nor blank rows are stepped over and stay. A run the list ends in,
// with no blank row after it, is left as it is.
void Sort_Summary_Department_View(ReportTable& table, const SummaryListOptions& o, std::size_t start_row);

// The list builder: the list built from the grid and, with ">> Sort Calls"
// ticked (o.sort_calls), sorted the way the builder sorts. A flat list is
// sorted once. A list by sub-department has each group sorted as the group
// is closed and then the whole list once more from its first row, so each
// group is sorted twice (rows of equal value end in their grid order when
// a group has fewer than ten item rows) and the summary section once.
void Fill_Sorted_Summary_List(const SummaryGrid& grid, const SummaryListOptions& o, SummaryListState& state,
                              ReportTable& table);

// The measure of the window's four option buttons (Cost, Count Calls,
// Time, Mis Call): the first of the first three that is selected, else
// Mis Call.
SummaryMeasure Summary_Chosen_Measure(const std::array<bool, 4>& option_buttons);

enum class SummarySortDisplay { Flat, Department };

// What a click on ">> Sort Calls" runs: the view of the display and the
// measure, and whether "Show Dep. only" is then applied again (only to a
// flat list, and only while its box is ticked).
struct SummarySortChoice {
  SummarySortDisplay display = SummarySortDisplay::Flat;
  SummaryMeasure measure = SummaryMeasure::Cost;
  bool dep_only = false;

  bool operator==(const SummarySortChoice&) const = default;
};
SummarySortChoice Summary_Sort_Choice(const SummaryListOptions& o, bool dep_only);

// A click on ">> Sort Calls", once the report is shown: with the box
// ticked (o.sort_calls) the list on show is sorted in place, the department
// view from its first row; unticked, the list is built again from the grid
// in grid order, with fresh running totals, group table and summary
// section. Then "Show Dep. only" is applied again when its box is ticked:
// to a flat list it collapses it, for the display by sub-department it is
// refused with a notice, as when the list is built. The caller redraws the
// bar chart from the table when the chart is shown.
SummaryListShown Run_Summary_Sort(const SummaryGrid& grid, const SummaryListOptions& o, bool dep_only,
                                  std::string_view selection_label, SummaryListState& state, ReportTable& table);

}  // namespace ovira
