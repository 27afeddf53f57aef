#pragma once
// Test helpers for the Summary list: a grid filled from a short call list,
// and a finished list written as CSV rows for golden tables.
#include <cstdint>
#include <string>
#include <vector>

#include "main/reports/engine/summary_list.h"

namespace ovira::test {

// One call put into the fixture grid: row, class, amount and talk time, or
// a missed call.
struct GridCall {
  std::size_t row;
  int cls;
  const char* amount;  // nullptr: a missed call
  std::int64_t seconds = 0;
};

inline SummaryGrid Grid_Of(const std::vector<std::string>& labels, const std::vector<GridCall>& calls) {
  SummaryGrid g;
  for (std::size_t i = 0; i < labels.size(); ++i) g.Row(i + 1).label = labels[i];
  for (const GridCall& c : calls) {
    if (c.amount)
      g.Add_Connected(c.row, c.cls, Decimal::From_Text(c.amount), c.seconds);
    else
      g.Add_Missed(c.row, c.cls);
  }
  return g;
}

// The rows as CSV, one line a row: the kind (H heading, I item, B blank,
// S subtotal, T total), then the 15 cells; a cell holding "," is quoted;
// a blank row with every cell empty is "B" alone.
inline std::string Csv_Of(const ReportTable& t) {
  std::string out;
  for (const ReportRow& r : t.rows) {
    bool empty = true;
    for (std::size_t c = 0; c < kSummaryListColumns; ++c) empty = empty && r.Cell(c).empty();
    if (r.kind == RowKind::Blank && empty) {
      out += "B\n";
      continue;
    }
    static const char kKinds[] = {'H', 'I', 'B', 'S', 'T'};
    out += kKinds[static_cast<int>(r.kind)];
    for (std::size_t c = 0; c < kSummaryListColumns; ++c) {
      const std::string& cell = r.Cell(c);
      out += ',';
      out += cell.find(',') == std::string::npos ? cell : "\"" + cell + "\"";
    }
    out += '\n';
  }
  return out;
}

}  // namespace ovira::test
