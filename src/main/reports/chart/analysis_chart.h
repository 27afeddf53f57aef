#pragma once
// The layout of the Analysis bar chart, worked out from the list's rows
// without a window: how many lines fit a page, where each line's texts and
// bar sit, which rows belong to which call class, how long a bar of each
// class is per unit of value, and what one page shows. All lengths are in
// twips. Durations are measured in seconds, so a bar of 1:30 is three
// quarters of one of 2:00.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/engine/analysis_list.h"

namespace ovira {

inline constexpr int kChartLineTwips = 400;
inline constexpr int kChartFreeTwips = 600;  // kept free below the lines
inline constexpr int kChartMaxLines = 38;
inline constexpr int kChartGapTwips = 100;   // between the texts and the bar
// A list of fewer rows than this (the closing blank rows left out) draws
// no bar.
inline constexpr int kChartMinRows = 3;

// Lines that fit a background of the given height: one per 400 twips past
// the 600 kept free, at most 38.
int Chart_Lines_Per_Page(int background_height);

// Where line k (1-based) of a page sits.
struct ChartLinePlace {
  int top = 0;
  int item_left = 0, item_width = 0;
  int destination_left = 0, destination_width = 0;
  int value_left = 0, value_width = 0;
  int bar_left = 0;
};

// The widths that place a line, as whole units of 288 twips: the left
// margin (Sum_View_2), the item (Anarize_View_3), destination
// (Anarize_View_5) and value (Anarize_View_10) texts.
struct ChartLineWidths {
  int margin = 3, item = 7, destination = 14, value = 6;
};
ChartLinePlace Place_Chart_Line(int k, int background_left, int background_top, const ChartLineWidths& w);

// The length of the bar of a class's largest value: from the page's
// orientation and the destination width (Anarize_View_5).
double Chart_Full_Bar(bool portrait, int destination_units);

// The texts of one list row as a chart line reads them, each trimmed.
struct ChartRowText {
  std::string item;         // rank, class title or heading
  std::string destination;  // number, heading or "Total"
  std::string value;        // the measure's cell as the list shows it
};
std::vector<ChartRowText> Chart_Rows_Of(const ReportTable& list, AnalyzeMeasure m);

// A value text as a number: "," left out, "m:ss" as seconds, "-" and
// anything that is no number as 0.
double Chart_Value_Of(std::string_view text);

// Per call class: its first and last row (1-based, 0 and 0 when not
// ticked) and the bar length per unit of value (0 when the class's largest
// value is 0, so none of its bars has a length).
struct ChartClassScale {
  int first = 0, last = 0;
  double per_unit = 0;
};
using ChartScale = std::array<ChartClassScale, kAnalyzeClasses>;

// The classes' ranges and scales over the first n rows. Each ticked class
// takes the next section; its rank-1 row gives its largest value.
ChartScale Scale_Chart(const std::vector<ChartRowText>& rows, std::size_t n,
                       const std::array<bool, kAnalyzeClasses>& ticked, double full_bar);

// The rows the chart covers: the list's rows less the two closing blank
// rows; and the last page position of the scroll bar.
std::size_t Chart_Row_Count(std::size_t list_rows);
int Chart_Scroll_Max(std::size_t n, int lines_per_page);

// One line of a page.
struct ChartLine {
  ChartRowText text;
  bool bar = false;
  int bar_width = 0;
};

// The page that begins after `position` rows: at most lines_per_page lines
// from row position + 1, none past row n. Heading, title, total and zero
// lines get no bar, nor a row in no class's range; a bar is never shorter
// than 0. A list too short for a chart gives no line.
std::vector<ChartLine> Chart_Page(const std::vector<ChartRowText>& rows, std::size_t n, const ChartScale& scale,
                                  int position, int lines_per_page);

}  // namespace ovira
