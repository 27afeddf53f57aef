#pragma once
// The layout of the Traffic bar chart, worked out from the list's rows
// without a window. Chart position p shows list row p + 6 (the rows after
// the six heading rows); the last position is the list's "    Total" row,
// eight rows before the list's end, shown with its texts and no bar. A
// row's value is its total cell (sub-item 11); durations count in seconds,
// so a bar of 1:59 is 119/120 of one of 2:00. All lengths are in twips.
#include <cstddef>
#include <vector>

#include "main/reports/chart/analysis_chart.h"
#include "main/reports/engine/report_table.h"

namespace ovira {

// The heading rows before position 1.
inline constexpr std::size_t kTrafficChartHeadingRows = 6;

// The last position of a list of that many rows: rows less 8 (below 1: the
// list has no view and draws no bar).
int Traffic_Chart_Last_Position(std::size_t list_rows);

// Room for the longest bar: 6,400 twips in portrait, 10,000 in landscape,
// less 280 (portrait) or 340 (landscape) for each unit the label width
// Traffic_View_2 (held to 0..40) lies above 12; never below 0.
double Traffic_Chart_Room(bool portrait, double label_units);

// Positions 1 to last: the label (sub-item 2) and total (sub-item 11) of
// each, trimmed, as item and value.
std::vector<ChartRowText> Traffic_Chart_Rows(const ReportTable& list);

// Bar length per unit of value: room over the largest value of the
// positions before the last (at least 1).
double Traffic_Chart_Per_Unit(const std::vector<ChartRowText>& rows, double room);

// The page after `position` positions: at most `lines` lines, none past
// the last. A row without a total text has no bar; the last (total) row
// has no bar; any other row a bar of its value's length, 0 for "-".
std::vector<ChartLine> Traffic_Chart_Page(const std::vector<ChartRowText>& rows, double per_unit, int position,
                                          int lines);

}  // namespace ovira
