/*
 * Orders the rows of a summary list by moving content between fixed places rather than moving
 * whole rows. Each view gathers the list indexes of a run of item rows and hands them to Sort_Run,
 * which reads their values, works out a permutation and then refills the same places. The list
 * builder must fill the table from the grid before any sort, while a later click works on the
 * table as the last sort left it. That standing order feeds the tie rule, so the number of passes
 * affects the result.
 */
#include "main/reports/engine/summary_sorted_views.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "shared/text.h"

namespace ovira {

namespace {

// The cells that belong to an item and move with it: its name and its
// figure cells. The margins (0, 1, 3), the colours and the row's kind stay
// with the place.
constexpr std::array<int, 12> kMovingCells = {kSummaryNameCell, 4, 5, 6, 7, 8, 9, 10, 11,
                                              kSummaryTotalCell, kSummaryVatCell, kSummaryWithVatCell};

// Holds one item between Take_Content and Put_Content. cells[k] belongs to column kMovingCells[k]
// in both, so the two must walk that array alike.
struct ItemContent {
  std::array<std::string, kMovingCells.size()> cells;
  ReportFigures figures;
};

// Moves the texts out, so the row's moving cells hold nothing dependable until Put_Content refills
// them. The resize makes every column index valid on a short row.
ItemContent Take_Content(ReportRow& row) {
  row.cells.resize(kSummaryListColumns);
  ItemContent c;
  for (std::size_t k = 0; k < kMovingCells.size(); ++k) c.cells[k] = std::move(row.cells[kMovingCells[k]]);
  c.figures = row.figures;
  return c;
}

void Put_Content(ReportRow& row, ItemContent&& c) {
  row.cells.resize(kSummaryListColumns);
  for (std::size_t k = 0; k < kMovingCells.size(); ++k) row.cells[kMovingCells[k]] = std::move(c.cells[k]);
  row.figures = c.figures;
}

bool Is_Separator(const ReportRow& row) { return Trim_Blanks_View(row.Cell(kSummaryNameCell)).empty(); }

// Orders the item rows at `slots` (list indexes, top to bottom) among
// themselves: the largest value goes to the first slot.
void Sort_Run(std::vector<ReportRow>& rows, const std::vector<std::size_t>& slots, SummaryMeasure measure,
              Decimal vat_percent) {
  const std::size_t n = slots.size();
  if (n < 2) return;
  std::vector<std::int64_t> values(n);
  for (std::size_t k = 0; k < n; ++k) values[k] = Summary_Sort_Value(rows[slots[k]], measure, vat_percent);
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // order[k] is the run position of the item that goes to slot k: values 5, 9, 5 give 1, 2, 0, as
  // position 3 goes before position 1 on a tie. Different positions never compare equal, so the
  // result does not hinge on std::sort being unstable.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (values[a] != values[b]) return values[a] > values[b];
    return Summary_Tie_Before(a + 1, b + 1);
  });
  // Every item is lifted out before the first is put back; otherwise a refilled row would lose
  // content that a later slot still needs.
  std::vector<ItemContent> content;
  content.reserve(n);
  for (std::size_t slot : slots) content.push_back(Take_Content(rows[slot]));
  for (std::size_t k = 0; k < n; ++k) Put_Content(rows[slots[k]], std::move(content[order[k]]));
}

// The walk of the department view. With `group_blocks_only` it sorts only
// the runs of group item rows, as the builder does when it closes each
// group, and leaves the summary section's group rows.
void Sort_Runs(ReportTable& table, const SummaryListOptions& o, std::size_t first_index, bool group_blocks_only) {
  const Decimal vat_percent = Summary_VAT_Percent(o.vat_add_in_report);
  std::vector<ReportRow>& rows = table.rows;
  std::vector<std::size_t> run;
  for (std::size_t i = first_index; i < rows.size(); ++i) {
    if (Is_Separator(rows[i])) {
      // The kind of the run's first row decides for the whole run. A run passed over is still
      // cleared below, so it cannot leak into the next one.
      if (!run.empty() && (!group_blocks_only || rows[run.front()].kind == RowKind::Item))
        Sort_Run(rows, run, o.measure, vat_percent);
      run.clear();
    } else if (Summary_Sorted_Item_Row(rows[i])) {
      run.push_back(i);
    }
  }
}

}  // namespace

bool Summary_Sorted_Item_Row(const ReportRow& row) {
  const std::string_view name = Trim_Blanks_View(row.Cell(kSummaryNameCell));
  return !name.empty() && (name[0] == '[' || name[0] == '<');
}

std::int64_t Summary_Sort_Value(const ReportRow& row, SummaryMeasure measure, Decimal vat_percent) {
  const ReportFigures& f = row.figures;
  switch (measure) {
    case SummaryMeasure::Cost: {
      // The same sum the totals write into the "VAT Total" cell.
      const Decimal with_vat = f.cost + vat_percent / Decimal::From_Int(100) * f.cost;
      // Rounding comes first so that rows showing the same amount tie. At 7 percent a cost of 100
      // becomes 107.00, and so 10700.
      return with_vat.Round(2).Units() / (Decimal::kOne / 100);
    }
    case SummaryMeasure::Count: return f.connected;
    case SummaryMeasure::Time: return f.seconds;
    case SummaryMeasure::Missed: return f.missed;
  }
  return 0;
}

// Compares text without a terminator, bounded by the end pointers; 24 characters hold any 64-bit
// position. Equal positions give false, as a strict ordering needs.
bool Summary_Tie_Before(std::size_t a, std::size_t b) {
  char ta[24];
  char tb[24];
  const auto ea = std::to_chars(ta, ta + sizeof ta, a).ptr;
  const auto eb = std::to_chars(tb, tb + sizeof tb, b).ptr;
  return std::string_view(ta, static_cast<std::size_t>(ea - ta)) >
         std::string_view(tb, static_cast<std::size_t>(eb - tb));
}

void Sort_Summary_Flat_View(ReportTable& table, const SummaryListOptions& o) {
  std::vector<std::size_t> slots;
  for (std::size_t i = 0; i < table.rows.size(); ++i)
    if (Summary_Sorted_Item_Row(table.rows[i])) slots.push_back(i);
  Sort_Run(table.rows, slots, o.measure, Summary_VAT_Percent(o.vat_add_in_report));
}

void Sort_Summary_Department_View(ReportTable& table, const SummaryListOptions& o, std::size_t start_row) {
  // Turns a row counted from 1 into an index; 0 is caught first because the unsigned subtraction
  // would wrap and skip the whole list.
  Sort_Runs(table, o, start_row == 0 ? 0 : start_row - 1, false);
}

void Fill_Sorted_Summary_List(const SummaryGrid& grid, const SummaryListOptions& o, SummaryListState& state,
                              ReportTable& table) {
  Fill_Summary_List(grid, o, state, table);
  if (!o.sort_calls) return;
  if (!o.by_department) {
    Sort_Summary_Flat_View(table, o);
    return;
  }
  // Two equal rows A, B become B, A in this pass and A, B again in the next, so dropping either
  // pass changes the order of ties.
  Sort_Runs(table, o, 0, true);
  Sort_Summary_Department_View(table, o, 1);
}

SummaryMeasure Summary_Chosen_Measure(const std::array<bool, 4>& option_buttons) {
  if (option_buttons[0]) return SummaryMeasure::Cost;
  if (option_buttons[1]) return SummaryMeasure::Count;
  if (option_buttons[2]) return SummaryMeasure::Time;
  return SummaryMeasure::Missed;
}

SummarySortChoice Summary_Sort_Choice(const SummaryListOptions& o, bool dep_only) {
  SummarySortChoice c;
  c.display = o.by_department ? SummarySortDisplay::Department : SummarySortDisplay::Flat;
  c.measure = o.measure;
  c.dep_only = dep_only && Summary_Dep_Only_Offered(o);
  return c;
}

SummaryListShown Run_Summary_Sort(const SummaryGrid& grid, const SummaryListOptions& o, bool dep_only,
                                  std::string_view selection_label, SummaryListState& state, ReportTable& table) {
  const SummarySortChoice choice = Summary_Sort_Choice(o, dep_only);
  if (!o.sort_calls)
    Fill_Summary_List(grid, o, state, table);
  else if (choice.display == SummarySortDisplay::Flat)
    Sort_Summary_Flat_View(table, o);
  else
    Sort_Summary_Department_View(table, o, 1);
  // Gets the box's own state, not choice.dep_only, which is already false where the option is not
  // offered and would hide that the box is ticked.
  return Apply_Show_Dep_Only(o, dep_only, selection_label, table);
}

}  // namespace ovira
