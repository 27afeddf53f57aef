#pragma once
// The Summary list: the run's grid turned into the 15-column rows the
// Summary window, its printing, its graph and its exports read. Item rows
// show one measure per call class ("-" for nothing), and the totals close
// the list (flat display) or each department group (display by
// sub-department), followed there by a summary section of every group and
// an overall row. Totals are worked from the typed figures, never read back
// from cell text; a figure is rounded only when its cell is written. The
// "Total" column is the sum of the ticked classes 1 to 8: calls of no known
// class (class 9) are in no total.
//
// Cell c of a row is the list's sub-item c: 0 and 1 margins, 2 the item
// name, 3 a spacer, 4 to 11 classes 1 to 8, 12 the total, 13 the VAT and 14
// the total with VAT.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/engine/department_names.h"
#include "main/reports/engine/report_table.h"
#include "main/reports/engine/summary_grid.h"
#include "shared/decimal.h"

namespace ovira {

inline constexpr int kSummaryListColumns = 15;
inline constexpr int kSummaryNameCell = 2;
inline constexpr int kSummaryTotalCell = 12;
inline constexpr int kSummaryVatCell = 13;
inline constexpr int kSummaryWithVatCell = 14;
// The cell of class 1..8.
constexpr int Summary_Class_Cell(int c) { return 3 + c; }

// The group table holds at most this many department groups.
inline constexpr std::size_t kSummaryGroupRows = 5000;
// The width unit of the Summary list's stored column widths, in twips.
inline constexpr int kSummaryTwipsPerUnit = 288;

// Captions of the eight class boxes of each edition of the window.
extern const std::array<std::string, kSummaryTickedClasses> kSummaryEnglishCaptions;
extern const std::array<std::string, kSummaryTickedClasses> kSummaryThaiCaptions;

struct SummaryListOptions {
  SummaryMeasure measure = SummaryMeasure::Cost;
  SummaryClassTicks ticked = kAllSummaryClasses;
  bool in_record_only = false;  // show an item only when a ticked class holds a call
  bool show_vat = false;        // the VAT columns are shown (Cost only); their figures are worked out always
  std::string vat_add_in_report;  // the VAT_AddInReport setting as stored
  bool by_department = false;     // str_Report_All_Sub_Department other than "0"
  bool sort_calls = false;        // ">> Sort Calls": items ordered by the measure (summary_sorted_views.h)
  std::string language = "English";  // "Thai" gives the Thai texts
  // The names the rows' departments are shown by (the grid keeps the Thai
  // paths the calls were matched by).
  DepartmentNames names;
  std::array<std::string, kSummaryTickedClasses> class_captions = kSummaryEnglishCaptions;
  // Sum_View_1..13 as whole units; columns 14 and 15 both take the 13th.
  std::array<int, 13> sum_view_units = {0, 3, 20, 1, 5, 5, 5, 5, 5, 5, 5, 5, 6};
};

// The VAT percent text: the setting trimmed, or "7.00" when it is empty.
std::string Summary_VAT_Percent_Text(std::string_view vat_add_in_report);
// The percent the Cost totals apply: the number at the start of that text
// (0 when it does not begin with a number).
Decimal Summary_VAT_Percent(std::string_view vat_add_in_report);

// A name with every "[ PABX ]\" taken out (letter case counting).
std::string Summary_Shown_Name(std::string_view name);

// The 15 columns: a class column shows only while its class is ticked, the
// VAT columns only for Cost with VAT shown.
std::vector<ReportColumn> Summary_List_Columns(const SummaryListOptions& o);

// The item row of one grid row, or false when "In Record only" holds it back
// (no ticked class with a call in the measure). Its total cell already holds
// the sum of the ticked classes.
bool Summary_Item_Row(const SummaryGridRow& grid_row, const SummaryListOptions& o, ReportRow& out);

// The running totals of the display by sub-department: each group's sums
// are added once, and the overall row is written from them. Times are kept
// in seconds and shown "m:ss".
struct SummaryRunningTotals {
  std::array<Decimal, kSummaryTickedClasses> dbl_Total_Cost_Type{};
  Decimal dbl_Total_Cost_All;
  Decimal dbl_Total_Cost_VAT;
  Decimal dbl_Total_Cost_With_VAT;
  std::array<std::int64_t, kSummaryTickedClasses> dbl_Total_Count_Type{};
  std::int64_t dbl_Total_Count_All = 0;
  std::array<std::int64_t, kSummaryTickedClasses> dbl_Total_MisCall_Type{};
  std::int64_t dbl_Total_MisCall_All = 0;
  std::array<std::int64_t, kSummaryTickedClasses> str_Total_Time_Type{};  // seconds
  std::int64_t str_Total_Time_All = 0;                                     // seconds

  bool operator==(const SummaryRunningTotals&) const = default;
};

// One department group of the summary section: its key and its figures as
// shown in its totals row (classes 1..8, total, VAT, total with VAT).
struct SummaryGroupRow {
  std::string key;  // empty marks a free row
  std::array<std::string, 11> cells{};
  ReportFigures figures;  // the group's figures over its ticked classes
};

// The group key list: rows handed out from 1 upward, at most 5,000.
class SummaryGroupTable {
 public:
  void Clear() { rows_.clear(); }
  // Stores the key in the first free row and gives that row (1..5,000), or
  // 0 when every row is taken. An empty key leaves its row free.
  std::size_t Keep(const std::string& key);
  // Row 1..Size(); anything else throws std::out_of_range.
  SummaryGroupRow& Row(std::size_t r);
  const SummaryGroupRow& Row(std::size_t r) const;
  std::size_t Size() const { return rows_.size(); }

 private:
  std::vector<SummaryGroupRow> rows_;
};

// What the display by sub-department keeps beside the list, for the sorted
// views that rebuild it.
struct SummaryListState {
  SummaryRunningTotals running;
  SummaryGroupTable groups;
  std::size_t int_Multi_Dep_Sub_Index = 0;  // the current group's row; 0 for none
  std::size_t int_Multi_Dep_Sub_Count = 0;  // groups listed in the summary section
};

// Fills the table with the Summary list of the grid's item rows, in grid
// order whatever o.sort_calls says: its columns and rows are replaced, what
// a build noted (notices, left out) stays. The flat display ends in one
// Total row; the display by sub-department gives each group a Subtotal row
// and ends in the overall Total row. The state's running totals and group
// table are reset first.
void Fill_Summary_List(const SummaryGrid& grid, const SummaryListOptions& o, SummaryListState& state,
                       ReportTable& table);

}  // namespace ovira
