/*
 * Lays the Traffic list out on paper, reading labels and totals straight from the list and drawing
 * bars at the per-unit length it is given. One height y runs through the whole pass: the page
 * opener, the measure line, each row and the line finisher work on it in turn. The finisher's
 * answer decides whether the next row must open a new page first.
 */
#include "main/reports/chart/traffic_chart_pages.h"

#include <cmath>

#include "main/reports/engine/traffic_views.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr double kTwipsPerPaperInch = 1800.0;

double Round_2(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

std::string Traffic_Measure_Line(const std::string& measure, const std::vector<std::string>& ticked_captions) {
  return measure + " : " + Ticked_Classes_Text(ticked_captions);
}

std::vector<ListPage> Lay_Out_Traffic_Chart_Pages(const TrafficChartPrint& chart, const PageFrame& frame,
                                                  const PrintFont& font, const PrintExtras& extras, int max_pages) {
  std::vector<ListPage> pages;
  // The null test has to come first, as the list is optional and the row count is read through it.
  if (!chart.list || chart.list->rows.size() < 8) return pages;
  const std::vector<ReportRow>& rows = chart.list->rows;
  const long long n = static_cast<long long>(rows.size());
  const double size = font.size;
  const float step = Chart_Line_Step(size);
  const double item_x = kTitleLeft;
  const double value_x = item_x + chart.item_twips / kTwipsPerPaperInch;
  const double bar_x = value_x + 0.7;

  double y = kFirstLineTop;
  bool head_due = true;
  bool first_page = true;
  // r is the 1-based list row. With 20 rows, rows 7 to 19 print, bars end at row 17, row 18 is the
  // total and row 19 the blank.
  for (long long r = 7; r <= n - 1; ++r) {
    if (head_due) {
      // Copied before the call, since Open_Chart_Page is the only step that can change first_page,
      // and the measure line depends on its earlier value.
      const bool first = first_page;
      if (!Open_Chart_Page(pages, static_cast<int>(r - 1), chart.company, chart.title, frame, size, step, extras,
                           max_pages, first_page, y))
        break;
      if (first) {
        // The measure line under the title block.
        y = Add_Chart_Step(y, step);
        pages.back().texts.push_back({chart.measure_line, kTitleLeft, Round_2(y), 0, 0, size, TextPlace::Left});
        y = Add_Chart_Step(y, step);
      }
      head_due = false;
    }
    y = Add_Chart_Step(y, step);
    ListPage& page = pages.back();
    const ReportRow& row = rows[static_cast<std::size_t>(r - 1)];
    const std::string item = Trim_Blanks(row.Cell(kTrafficLabelCell));
    const std::string value = Trim_Blanks(row.Cell(kTrafficTotalCell));
    const double text_top = Round_2(y);
    if (!item.empty()) page.texts.push_back({item, item_x, text_top, 0, value_x, size, TextPlace::Left});
    if (!value.empty()) page.texts.push_back({value, value_x, text_top, 0, bar_x, size, TextPlace::Left});
    // The total row and the blank row after it print without a bar.
    head_due = Finish_Chart_Line(page, y, frame, !value.empty() && r <= n - 3, bar_x, value, chart.per_unit,
                                 chart.bar_rgb);
  }
  return pages;
}

}  // namespace ovira
