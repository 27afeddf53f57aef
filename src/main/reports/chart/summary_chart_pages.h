#pragma once
// The Summary graph on paper: one line per list row from the heading row
// (row 3) to the next-to-last row, each with the item name (cut 0.1 inch
// before the value column), the value as the list shows it and a bar of
// the graph's own scale, 1800 twips of the screen graph to the inch. Only
// extension ("<") and department ("[") rows get a bar, and never the last
// two lines. The first page carries the title block and the measure line;
// four or more blank item rows in a row begin a section page (head, title
// block and measure line) for each blank row from the fourth on. The frame
// and step are the chart pages' (Chart_Page_Frame, Chart_Line_Step):
// A4 portrait at size 10 holds 25 lines on the first page and 29 on later
// ones, Letter 24 and 28.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "main/reports/chart/analysis_chart_pages.h"
#include "main/reports/chart/summary_chart.h"
#include "main/reports/engine/summary_grid.h"

namespace ovira {

struct SummaryGraphPrint {
  std::string company;
  std::array<std::string, 3> title;  // caption, report title, date line
  std::string measure_line;          // " Total Cost :  Internal. + Local"
  std::vector<ChartRowText> rows;    // every list row (Summary_Graph_Rows)
  SummaryGraphScale scale;           // the shown graph's scale and blocks
  double item_twips = 20 * 288;      // the graph's item column
  std::uint32_t bar_rgb = 0x0000FF;
};

// How far a run goes: every page; up to the first page that fills ("1
// page", section pages before it included); or the preview's one page,
// which also ends at a section break.
enum class SummaryGraphRun { All, FirstFullPage, Preview };

// The measure's label in the window's language: " Total Cost : " ...
std::string Summary_Graph_Measure_Label(SummaryMeasure m, bool thai);
// The label followed by the ticked class captions.
std::string Summary_Graph_Measure_Line(SummaryMeasure m, bool thai, const std::vector<std::string>& ticked_captions);

// A list of fewer than 4 rows gives no page.
std::vector<ListPage> Lay_Out_Summary_Graph_Pages(const SummaryGraphPrint& graph, const PageFrame& frame,
                                                  const PrintFont& font, const PrintExtras& extras,
                                                  SummaryGraphRun run = SummaryGraphRun::All);

}  // namespace ovira
