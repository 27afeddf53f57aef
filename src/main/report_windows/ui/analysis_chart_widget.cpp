/*
 * Prepares the Analysis chart from the report list and hands it to the chart widget. Rows, row
 * count and scale go into one shared object, which the widget's page callback holds on to and the
 * caller also receives, so screen and print work from the same figures. Colour and font are set
 * first, then Show_Chart lays out and draws.
 */
#include "main/report_windows/ui/analysis_chart_widget.h"

#include <cmath>

#include "main/options/list_options.h"
#include "main/report_windows/report_width_table.h"

namespace ovira {

namespace {

// Rounds to the nearest whole unit, halves away from zero: 2.5 becomes 3.
int Units(const std::string& text) { return static_cast<int>(std::lround(Report_Width_Units(text))); }

}  // namespace

ChartLineWidths Analysis_Chart_Widths(const ReportViewWidths& views) {
  ChartLineWidths w;
  w.margin = Units(views.Sum_View[2]);
  w.item = Units(views.Anarize_View[3]);
  w.destination = Units(views.Anarize_View[5]);
  w.value = Units(views.Anarize_View[10]);
  return w;
}

std::shared_ptr<const AnalysisChartPages> Show_Analysis_Chart(ReportChartWidget& chart, const ReportTable& list,
                                                              const ReportViewWidths& views,
                                                              const AnalysisChartSettings& settings) {
  auto pages = std::make_shared<AnalysisChartPages>();
  pages->rows = Chart_Rows_Of(list, settings.measure);
  pages->row_count = Chart_Row_Count(list.rows.size());
  const ChartLineWidths widths = Analysis_Chart_Widths(views);
  // With fewer rows than kChartMinRows nothing is scaled and the scale keeps its zero-initialised
  // state.
  if (pages->row_count >= static_cast<std::size_t>(kChartMinRows))
    pages->scale = Scale_Chart(pages->rows, pages->row_count, settings.ticked,
                               Chart_Full_Bar(settings.portrait, widths.destination));

  chart.Set_Bar_Colour(Chart_Bar_Rgb(settings.str_Graphic_Colour));
  // When the family is empty or the size is not above 0, the widget keeps the font it has,
  // including one set by an earlier call.
  if (!settings.font.family.empty() && settings.font.point_size > 0) {
    QFont font(QString::fromStdString(settings.font.family));
    font.setPointSizeF(settings.font.point_size);
    font.setBold(settings.font.bold);
    font.setItalic(settings.font.italic);
    chart.Set_Line_Font(font);
  }
  ChartLineLayout layout;
  // The widths are captured by value because the widget stores the layout and calls it again at
  // each resize, long after this function has returned.
  layout.place = [widths](int k) { return Place_Chart_Line(k, 0, 0, widths); };
  std::shared_ptr<const AnalysisChartPages> shown = pages;
  // The lambda owns a share of the pages, so scrolling keeps working even if the caller drops the
  // returned pointer.
  chart.Show_Chart(pages->row_count, layout, [shown](int position, int lines) {
    return Chart_Page(shown->rows, shown->row_count, shown->scale, position, lines);
  });
  return shown;
}

}  // namespace ovira
