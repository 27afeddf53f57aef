/*
 * Keeps typed figures per row and call class behind 1-based, range-checked access. The adders go
 * through Row and Class, which throw before any figure changes. Labels alone decide which rows are
 * items: the list ends at the first blank label, and lookups, the row count and the row index all
 * stop there. Column_Text turns a figure into text, and SummaryRowIndex hashes the item labels as
 * they stand when it is built, so later label changes do not reach it.
 */
#include "main/reports/engine/summary_grid.h"

#include <stdexcept>

#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/report_table.h"
#include "main/store/schemas.h"
#include "shared/text.h"

namespace ovira {

SummaryFigures& SummaryFigures::operator+=(const SummaryFigures& o) {
  cost += o.cost;
  connected += o.connected;
  seconds += o.seconds;
  missed += o.missed;
  return *this;
}

SummaryFigures& SummaryGridRow::Class(int c) {
  if (c < 1 || c > kSummaryClasses) throw std::out_of_range("no call class " + std::to_string(c));
  return figures[static_cast<std::size_t>(c - 1)];
}

const SummaryFigures& SummaryGridRow::Class(int c) const {
  // Shares the range check of the other overload; the cast writes nothing, and the result goes out
  // const.
  return const_cast<SummaryGridRow*>(this)->Class(c);
}

std::string_view Summary_Class_Stem(int c) {
  if (c < 1 || c > kSummaryTickedClasses) return {};
  return Summary_Stems()[static_cast<std::size_t>(c - 1)];
}

const std::string& Summary_Class_Column(int c, SummaryMeasure m) {
  if (c < 1 || c > kSummaryTickedClasses) throw std::out_of_range("no summary column for class " + std::to_string(c));
  // Four columns a class, in the order of SummaryMeasure: class 3 with Time gives (3 - 1) * 4 + 2
  // = 10.
  return Summary_Value_Columns()[static_cast<std::size_t>((c - 1) * 4 + static_cast<int>(m))];
}

SummaryFigures Summary_Row_Total(const SummaryGridRow& row, const SummaryClassTicks& ticked) {
  SummaryFigures total;
  for (int c = 1; c <= kSummaryTickedClasses; ++c)
    if (ticked[static_cast<std::size_t>(c - 1)]) total += row.Class(c);
  return total;
}

SummaryGrid::SummaryGrid() : rows_(kSummaryGridRows) {}

void SummaryGrid::Clear() {
  for (auto& r : rows_) r = SummaryGridRow{};
}

SummaryGridRow& SummaryGrid::Row(std::size_t r) {
  if (r < 1 || r > kSummaryGridRows) throw std::out_of_range("no grid row " + std::to_string(r));
  return rows_[r - 1];
}

const SummaryGridRow& SummaryGrid::Row(std::size_t r) const { return const_cast<SummaryGrid*>(this)->Row(r); }

std::size_t SummaryGrid::First_Empty_Row() const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (Trim_Blanks_View(rows_[i].label).empty()) return i + 1;
  return 0;
}

std::size_t SummaryGrid::Named_Rows() const {
  const std::size_t empty = First_Empty_Row();
  // With the first blank label in row 4 there are 3 items. A 0 means a full grid and must not
  // reach the subtraction, which would wrap.
  return empty == 0 ? kSummaryGridRows : empty - 1;
}

std::size_t SummaryGrid::Find_Label(std::string_view text) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // Stopping here also means that a blank text finds nothing.
    if (Trim_Blanks_View(rows_[i].label).empty()) return 0;
    if (rows_[i].label == text) return i + 1;
  }
  return 0;
}

void SummaryGrid::Add_Connected(std::size_t r, int c, Decimal amount, std::int64_t seconds) {
  SummaryFigures& f = Row(r).Class(c);
  f.cost = Add_Cost_Rounded(f.cost, amount);
  ++f.connected;
  f.seconds += seconds;
}

void SummaryGrid::Add_Missed(std::size_t r, int c) { ++Row(r).Class(c).missed; }

std::string SummaryGrid::Column_Text(std::size_t r, int column) const {
  const SummaryGridRow& row = Row(r);
  if (column == 0) return row.label;
  if (column < 0 || column >= kSummaryGridColumns) throw std::out_of_range("no grid column " + std::to_string(column));
  // The units digit is the class and the tens digit the measure: column 23 is class 3's talk time.
  // Multiples of ten leave before the switch, so its default sees just 31 to 39.
  const int c = column % 10;
  if (c == 0) return "0";
  const SummaryFigures& f = row.Class(c);
  switch (column / 10) {
    case 0: return f.cost == Decimal() ? "0" : Format_Money(f.cost);
    case 1: return Format_Count(f.connected);
    case 2: return f.seconds == 0 ? "0" : Format_Duration(f.seconds);
    default: return Format_Count(f.missed);
  }
}

SummaryRowIndex SummaryRowIndex::Build(const SummaryGrid& grid, Form form) {
  SummaryRowIndex index;
  const std::size_t named = grid.Named_Rows();
  for (std::size_t r = 1; r <= named; ++r) {
    const std::string& label = grid.Row(r).label;
    std::string key = form == Form::Department ? Trim_Blanks(label) : CheckExtension(label);
    index.rows_.emplace(std::move(key), r);  // a repeated key keeps its first row
  }
  return index;
}

std::size_t SummaryRowIndex::Find(const std::string& key) const {
  const auto it = rows_.find(key);
  return it == rows_.end() ? 0 : it->second;
}

}  // namespace ovira
