#pragma once
// The Analysis report's chart on the report chart widget: the list's rows
// as chart lines for the chosen measure, each ticked class scaled by its
// rank-1 row, the lines placed by the Analysis widths, the bars in the
// chosen chart colour and the lines in the screen font.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "main/report_windows/ui/report_chart_widget.h"
#include "main/reports/chart/analysis_chart.h"
#include "shared/appearance_settings.h"
#include "shared/report_view_settings.h"

namespace ovira {

struct AnalysisChartSettings {
  AnalyzeMeasure measure = AnalyzeMeasure::Calls;
  std::array<bool, kAnalyzeClasses> ticked{};  // the class boxes as they stand
  bool portrait = true;                        // the printer's orientation
  std::string str_Graphic_Colour = "Blue";
  FontChoice font;  // an empty family or a size of 0 keeps the widget's font
};

// What a shown chart was laid out from: its lines' texts, the rows it
// covers and the class ranges and scales, which the chart pages print from.
struct AnalysisChartPages {
  std::vector<ChartRowText> rows;
  std::size_t row_count = 0;
  ChartScale scale{};
};

// The chart's line widths from the stored widths: the left margin
// Sum_View_2, the item Anarize_View_3, the destination Anarize_View_5 and
// the value Anarize_View_10, as whole units.
ChartLineWidths Analysis_Chart_Widths(const ReportViewWidths& views);

// Lays the chart out over the list and shows its first page.
std::shared_ptr<const AnalysisChartPages> Show_Analysis_Chart(ReportChartWidget& chart, const ReportTable& list,
                                                              const ReportViewWidths& views,
                                                              const AnalysisChartSettings& settings);

}  // namespace ovira
