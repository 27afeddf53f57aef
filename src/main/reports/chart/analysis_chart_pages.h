#pragma once
// The Analysis chart on paper: one line per list row from the first to the
// last but one, in three columns (the rank, the destination and the chosen
// measure) and a bar whose length comes from the shown chart's class scale.
// The pages share the list pages' head and title block but have their own
// limits and a wider line step, both kept in single precision so that the
// rows per page come out as documented (A4 portrait: 27, then 29).
// Nothing here draws: the pages go to the print kit's painter.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/chart/analysis_chart.h"
#include "main/reports/print/list_page_layout.h"

namespace ovira {

// The chart pages' frame: the list pages' paper, with the right edge and
// bottom limit of the chart (portrait 7.6 by 10, Letter 9.6; landscape 10,
// Letter 9.6, by 7.6).
PageFrame Chart_Page_Frame(int orientation, int paper);
// The chart pages' line step: size / 100 + 0.2 inch in single precision
// (0.300000012 at size 10).
float Chart_Line_Step(double size);

// The place of a chart line's items on paper, in inches: 1800 twips of the
// screen chart make an inch.
struct ChartPaperColumns {
  double rank = 0.8;
  double destination = 0;
  double measure = 0;
  double bar = 0;
};
ChartPaperColumns Chart_Paper_Columns(double item_twips, double destination_twips);

// The height of a bar: the 15 pixels of the screen's bar at 96 to the inch.
inline constexpr double kChartPaperBarHeight = 15.0 / 96.0;

struct ChartPrint {
  std::string company;
  std::array<std::string, 3> title;  // caption, report title, date line
  std::vector<ChartRowText> rows;    // every list row, with the chosen measure's cell
  ChartScale scale{};                // the shown chart's class ranges and scales
  double item_twips = 7 * kAnalyzeTwipsPerUnit;          // the chart's rank labels
  double destination_twips = 14 * kAnalyzeTwipsPerUnit;  // and destination labels
  std::uint32_t bar_rgb = 0x0000FF;
};

// The ticked class captions of a chart page's measure line, joined by
// " + " behind one blank: " Internal. + Local" (empty when none is ticked).
std::string Ticked_Classes_Text(const std::vector<std::string>& ticked_captions);

// The next line position: one single-precision step on, kept to 15
// significant digits so the steps add up as on the printed report.
double Add_Chart_Step(double y, float step);

// Opens the next chart page, unless max_pages (above 0) are out: its head
// and, on the first page, the title block from y on (y then stands on the
// date line). False when no page may be opened.
bool Open_Chart_Page(std::vector<ListPage>& pages, int first_row, const std::string& company,
                     const std::array<std::string, 3>& title, const PageFrame& frame, double size, float step,
                     const PrintExtras& extras, int max_pages, bool& first_page, double& y);

// Ends a chart line at y: when `bar`, a bar of value × per_unit twips (in
// single precision, 1800 twips to the inch; none when not above 0) from
// bar_x; the row counted. True when the line passed the frame's bottom:
// y is then back at the first line's top.
bool Finish_Chart_Line(ListPage& page, double& y, const PageFrame& frame, bool bar, double bar_x,
                       std::string_view value, double per_unit, std::uint32_t rgb);

// Lays the chart out on pages of the frame; max_pages above 0 stops after
// that many (the preview shows one). A list of fewer than two rows gives no
// page. A row in no class's range gets no bar.
std::vector<ListPage> Lay_Out_Chart_Pages(const ChartPrint& chart, const PageFrame& frame, const PrintFont& font,
                                          const PrintExtras& extras, int max_pages = 0);

}  // namespace ovira
