#pragma once
// The layout of the Summary bar graph, worked out from the list's rows
// without a window. Graph position c shows list row c + 2, so the first
// page begins with the list's third row (its heading row in the flat
// display), and the last position is row count - 2, shown with its texts
// and no bar. A row's value is its total cell (sub-item 12), or the total
// with VAT (sub-item 14) for Cost with VAT; durations count in seconds.
//
// The flat display scales every item row ("<" or "[" first) against the
// largest of them. The display by sub-department keeps a table of blocks:
// a block head is a row whose text ends with "]" but does not begin with
// "["; the extension rows after it scale against the block's largest
// extension row, so the longest bar of each block fills the bar area,
// while department rows and extension rows before the first head share one
// scale. The paper graph reads the same scale and block table. All lengths
// are in twips.
#include <cstddef>
#include <string>
#include <vector>

#include "main/reports/chart/analysis_chart.h"
#include "main/reports/engine/report_table.h"

namespace ovira {

// The width settings a Summary graph line reads (Sum_View_2, _3 and _13),
// each a whole number of 288-twip units from 0 to 40.
inline constexpr double kSummaryGraphMaxUnits = 40;
struct SummaryGraphWidths {
  double margin = 3;  // left of the item texts
  double item = 20;   // item texts; also shrinks the bar area
  double total = 6;   // total texts
};
// The units of a stored width text: its leading number, held to 0..40.
double Summary_Graph_Units(const std::string& text);

// Where line k (1-based) sits: the item text from the margin, the total
// text (in the chart's destination slot) 100 twips after it, and the bar
// 100 twips after that. Lines are 400 twips apart from 400 below the top.
ChartLinePlace Place_Summary_Graph_Line(int k, const SummaryGraphWidths& w);

// The length of the longest bar: 5,400 twips in portrait less 270 for each
// item unit above 20; 9,000 in landscape less 450. Never below 0, so an
// item column of 40 units or more leaves no bar area.
double Summary_Graph_Area(bool portrait, double item_units);

// The texts of one list row as the graph reads them, each trimmed: the item
// (sub-item 2) and the value (sub-item 12, or 14 for Cost with VAT).
std::vector<ChartRowText> Summary_Graph_Rows(const ReportTable& list, bool vat_total);

// The last position: rows less 4 (below 0: 0, nothing is drawn).
int Summary_Graph_Last_Position(std::size_t list_rows);

// One block of the display by sub-department.
struct SummaryGraphBlock {
  std::string head;    // the head row's item text
  int head_row = 0;    // its list row, 1-based
  double largest = 0;  // the largest value of its extension rows
};
inline constexpr std::size_t kSummaryGraphMaxBlocks = 10000;

struct SummaryGraphScale {
  double area = 0;      // sng_Graph_Width
  float per_unit = 0;   // sng_Graph_Scale: area over the largest value (at least 1)
  bool by_department = false;
  std::vector<SummaryGraphBlock> blocks;
};

// The scale over the rows of positions 1 to last - 1 (list rows 3 to
// count - 3).
SummaryGraphScale Scale_Summary_Graph(const std::vector<ChartRowText>& rows, int last, double area,
                                      bool by_department);

// The block that holds a list row: the last block whose head stands at or
// above it, 0 when there is none; 1-based.
std::size_t Summary_Graph_Block_Of(const SummaryGraphScale& scale, int list_row);

// The page after `position` positions: at most `lines` lines, none past the
// last position. The total text goes to the line's destination slot.
std::vector<ChartLine> Summary_Graph_Page(const std::vector<ChartRowText>& rows, const SummaryGraphScale& scale,
                                          int last, int position, int lines);

}  // namespace ovira
