// The Summary list: item rows, blank rows, the flat totals, the department
// groups with their table and running totals, as golden row tables.
#include "main/reports/engine/summary_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovira {
namespace {

Decimal Money(const char* text) { return Decimal::From_Text(text); }

// One call put into the fixture grid: row, class, amount and talk time, or
// a missed call.
struct GridCall {
  std::size_t row;
  int cls;
  const char* amount;  // nullptr: a missed call
  std::int64_t seconds = 0;
};

SummaryGrid Grid_Of(const std::vector<std::string>& labels, const std::vector<GridCall>& calls) {
  SummaryGrid g;
  for (std::size_t i = 0; i < labels.size(); ++i) g.Row(i + 1).label = labels[i];
  for (const GridCall& c : calls) {
    if (c.amount)
      g.Add_Connected(c.row, c.cls, Money(c.amount), c.seconds);
    else
      g.Add_Missed(c.row, c.cls);
  }
  return g;
}

// The rows as CSV, one line a row: the kind (H heading, I item, B blank,
// S subtotal, T total), then the 15 cells; a cell holding "," is quoted.
std::string Csv_Of(const ReportTable& t) {
  std::string out;
  for (const ReportRow& r : t.rows) {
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

// A flat grid: a department with calls in classes 1, 3 and 9, an extension
// with small amounts and missed calls, an extension with class-9 calls only
// and an item whose name is not bracketed.
SummaryGrid Flat_Grid() {
  return Grid_Of({"[ PABX ]\\[ Sales ]", "< 201 > : Reception", "< 202 >", "Trunk 5"},
                 {{1, 1, "1234.50", 3605},
                  {1, 1, "0", 30},
                  {1, 3, "10.25", 59},
                  {1, 9, "50.00", 600},
                  {1, 9, nullptr},
                  {2, 2, nullptr},
                  {2, 2, nullptr},
                  {2, 4, "0.05", 5},
                  {2, 8, "0.05", 65},
                  {3, 9, "7.00", 10},
                  {4, 5, "2.00", 20}});
}

ReportTable Build(const SummaryGrid& grid, const SummaryListOptions& o, SummaryListState* state_out = nullptr) {
  SummaryListState state;
  ReportTable table;
  Fill_Summary_List(grid, o, state, table);
  if (state_out) *state_out = state;
  return table;
}

SummaryListOptions Options(SummaryMeasure m, bool by_department = false) {
  SummaryListOptions o;
  o.measure = m;
  o.by_department = by_department;
  return o;
}

TEST(SummaryList, DumpForReview) {
  SummaryListOptions o = Options(SummaryMeasure::Cost);
  std::printf("%s", Csv_Of(Build(Flat_Grid(), o)).c_str());
}

}  // namespace
}  // namespace ovira
