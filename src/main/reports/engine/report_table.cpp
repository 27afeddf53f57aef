/*
 * Builds the rows, totals and notices of a report table and formats the values shown in its cells.
 * Figures are stored as numbers beside the cell texts, and whatever is left out also marks the
 * table incomplete, which Title_With_Mark then shows in the title.
 */
#include "main/reports/engine/report_table.h"

#include <algorithm>
#include <cstdio>

namespace ovira {

namespace {
// Cell returns a reference, so a short row needs a lasting empty text to point to.
const std::string kEmptyCell;
}  // namespace

ReportColumn Column_Of_Width_Units(std::string title, CellAlign align, int units) {
  ReportColumn c;
  c.title = std::move(title);
  c.align = align;
  // 5 units give 900 twips; a negative width is stored as 0 and not as a negative number.
  c.width_twips = units > 0 ? units * kTwipsPerWidthUnit : 0;
  c.visible = units > 0;
  return c;
}

ReportFigures& ReportFigures::operator+=(const ReportFigures& o) {
  calls += o.calls;
  connected += o.connected;
  missed += o.missed;
  cost += o.cost;
  seconds += o.seconds;
  return *this;
}

const std::string& ReportRow::Cell(std::size_t column) const {
  return column < cells.size() ? cells[column] : kEmptyCell;
}

ColourNumber ReportRow::Cell_Fore(std::size_t column) const {
  return column < cell_fore.size() ? cell_fore[column] : fore;
}

ReportRow& ReportTable::Add_Row(RowKind kind, std::vector<std::string> cells) {
  // The returned reference points into rows, so it may dangle once another row is added; finish
  // with one row before adding the next.
  ReportRow& r = rows.emplace_back();
  r.kind = kind;
  r.cells = std::move(cells);
  return r;
}

ReportRow& ReportTable::Add_Figures_Row(RowKind kind, std::vector<std::string> cells, const ReportFigures& figures) {
  ReportRow& r = Add_Row(kind, std::move(cells));
  r.figures = figures;
  // A later total row replaces the grand total of an earlier one; nothing is summed here.
  if (kind == RowKind::Total) grand_total = figures;
  return r;
}

void ReportTable::Leave_Out(std::string what, std::string reason, std::string notice) {
  // Each call adds an entry here, even when its notice is a repeat or empty and so is not added.
  left_out.push_back({std::move(what), std::move(reason)});
  Add_Notice(std::move(notice));
  incomplete_ = true;
}

void ReportTable::Add_Notice(std::string notice) {
  if (notice.empty()) return;
  if (std::find(notices.begin(), notices.end(), notice) == notices.end()) notices.push_back(std::move(notice));
}

std::vector<std::size_t> ReportTable::Visible_Columns() const {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].visible) out.push_back(i);
  return out;
}

std::size_t ReportTable::Count_Rows(RowKind kind) const {
  return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [&](const ReportRow& r) { return r.kind == kind; }));
}

std::string Title_With_Mark(std::string_view title, const ReportTable& table) {
  std::string t(title);
  if (table.Incomplete()) {
    if (!t.empty()) t += ' ';
    t += kIncompleteMark;
  }
  return t;
}

std::string Format_Count(std::int64_t n) { return std::to_string(n); }

std::string Format_Money(Decimal amount, bool grouped) {
  return grouped ? amount.Format_Grouped() : amount.Format_Plain();
}

std::string Format_Duration(std::int64_t seconds) {
  // A negative remainder would spoil the two-digit seconds. 3725 seconds give "62:05", as minutes
  // do not roll over into hours.
  if (seconds < 0) seconds = 0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
  return buf;
}

// Rounding at each step differs from rounding the final sum: three amounts of 0.004 give 0.00, not
// 0.01.
Decimal Add_Cost_Rounded(Decimal running, Decimal amount) { return (running + amount).Round(2); }

}  // namespace ovira
