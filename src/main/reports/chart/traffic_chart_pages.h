#pragma once
// The Traffic chart on paper: list rows 7 to N - 1 (the rows after the six
// heading rows, up to the first closing blank row), each with its label,
// its total and a bar as long as on screen (durations in seconds), except
// the last two drawn rows (the total row and the blank after it). The first
// page carries the title block and the measure line ("Cost : " and the
// ticked classes joined by " + "), so its first bar row lies at
// 1.3 + 5 steps; later pages start at 1.3 + 1 step. The frame and step are
// the chart pages' (Chart_Page_Frame, Chart_Line_Step).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "main/reports/chart/analysis_chart_pages.h"
#include "main/reports/engine/report_table.h"

namespace ovira {

struct TrafficChartPrint {
  std::string company;
  std::array<std::string, 3> title;  // caption, report title, date line
  std::string measure_line;          // "Cost :  Local. + Mobile."
  const ReportTable* list = nullptr;
  double per_unit = 0;               // the screen chart's twips per unit of value
  double item_twips = 12 * 288;      // the chart's label width
  std::uint32_t bar_rgb = 0x0000FF;
};

// "Cost" and the ticked captions: "Cost :  Internal. + Local.".
std::string Traffic_Measure_Line(const std::string& measure, const std::vector<std::string>& ticked_captions);

// A list of fewer than 8 rows gives no page; max_pages above 0 stops after
// that many.
std::vector<ListPage> Lay_Out_Traffic_Chart_Pages(const TrafficChartPrint& chart, const PageFrame& frame,
                                                  const PrintFont& font, const PrintExtras& extras,
                                                  int max_pages = 0);

}  // namespace ovira
