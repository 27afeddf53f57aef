/*
 * Works out the on-screen Traffic chart in steps that feed each other: the list gives trimmed
 * rows, the rows and the room give a length per unit, and both give one page of lines. The last
 * row handed in is taken as the total row, so the scale and the bars both leave it out; callers
 * must pass the whole set of rows, not a slice.
 */
#include "main/reports/chart/traffic_chart.h"

#include <algorithm>
#include <cmath>

#include "main/reports/engine/traffic_views.h"
#include "shared/text.h"

namespace ovira {

int Traffic_Chart_Last_Position(std::size_t list_rows) { return static_cast<int>(list_rows) - 8; }

double Traffic_Chart_Room(bool portrait, double label_units) {
  // Units below 12 widen the room: in portrait 20 units leave 4,160 twips, while 0 units give
  // 9,760.
  const double v = std::clamp(label_units, 0.0, static_cast<double>(kTrafficMaxWidthUnits));
  const double room = portrait ? 6400 - (v - 12) * 280 : 10000 - (v - 12) * 340;
  return std::max(0.0, room);
}

std::vector<ChartRowText> Traffic_Chart_Rows(const ReportTable& list) {
  std::vector<ChartRowText> rows;
  const int last = Traffic_Chart_Last_Position(list.rows.size());
  for (int p = 1; p <= last; ++p) {
    const ReportRow& r = list.rows[kTrafficChartHeadingRows + static_cast<std::size_t>(p) - 1];
    rows.push_back({Trim_Blanks(r.Cell(kTrafficLabelCell)), {}, Trim_Blanks(r.Cell(kTrafficTotalCell))});
  }
  return rows;
}

double Traffic_Chart_Per_Unit(const std::vector<ChartRowText>& rows, double room) {
  // Starting at 1 avoids a division by zero when no row has a value. With 6,400 twips and a
  // largest value of 120, a value of 119 draws 6,347.
  double largest = 1;
  for (std::size_t p = 0; p + 1 < rows.size(); ++p) largest = std::max(largest, Chart_Value_Of(rows[p].value));
  return room / largest;
}

std::vector<ChartLine> Traffic_Chart_Page(const std::vector<ChartRowText>& rows, double per_unit, int position,
                                          int lines) {
  std::vector<ChartLine> page;
  const int last = static_cast<int>(rows.size());
  for (int b = 1; b <= lines; ++b) {
    const int p = position + b;
    if (p < 1 || p > last) break;
    ChartLine line;
    line.text = rows[static_cast<std::size_t>(p) - 1];
    if (!line.text.value.empty() && p != last) {
      line.bar = true;
      line.bar_width = std::max(0, static_cast<int>(std::lround(Chart_Value_Of(line.text.value) * per_unit)));
    }
    page.push_back(std::move(line));
  }
  return page;
}

}  // namespace ovira
