/*
 * Turns list rows into the lines and bar lengths of a chart page. Chart_Rows_Of trims the texts,
 * Scale_Chart walks them once to find each class's row range and length per unit, and Chart_Page
 * cuts out one page and looks up each row's class by its row number. The scale holds row numbers,
 * so Chart_Page needs the same rows that Scale_Chart read. Nothing is kept between calls.
 */
#include "main/reports/chart/analysis_chart.h"

#include <algorithm>
#include <cmath>

#include "shared/text.h"

namespace ovira {

namespace {

constexpr int kUnitTwips = kAnalyzeTwipsPerUnit;
constexpr int kMaxLinesCounted = 200;

std::string Without_Commas(std::string_view s) { return Remove_Every(s, ","); }

}  // namespace

int Chart_Lines_Per_Page(int background_height) {
  // A height of 10000 leaves 9400, so 23 whole lines fit. Heights too small for one line, negative
  // ones included, give 0.
  const int room = background_height - kChartFreeTwips;
  if (room < kChartLineTwips) return 0;
  return std::min({room / kChartLineTwips, kMaxLinesCounted, kChartMaxLines});
}

ChartLinePlace Place_Chart_Line(int k, int background_left, int background_top, const ChartLineWidths& w) {
  ChartLinePlace p;
  p.top = background_top + kChartLineTwips * k;
  p.item_left = background_left + kUnitTwips * w.margin;
  p.item_width = kUnitTwips * w.item;
  p.destination_left = p.item_left + p.item_width + kChartGapTwips;
  p.destination_width = kUnitTwips * w.destination;
  p.value_left = p.destination_left + p.destination_width + kChartGapTwips;
  p.value_width = kUnitTwips * w.value;
  p.bar_left = p.value_left + p.value_width + kChartGapTwips;
  return p;
}

double Chart_Full_Bar(bool portrait, int destination_units) {
  // A destination wider than 14 units shortens the bar and a narrower one lengthens it: 16 units
  // in portrait give 5040 - 520 = 4520.
  const int extra = destination_units - 14;
  return portrait ? 5040.0 - extra * 260.0 : 8960.0 - extra * 300.0;
}

std::vector<ChartRowText> Chart_Rows_Of(const ReportTable& list, AnalyzeMeasure m) {
  std::vector<ChartRowText> rows;
  rows.reserve(list.rows.size());
  const auto value_cell = static_cast<std::size_t>(Analyze_Measure_Cell(m));
  for (const ReportRow& r : list.rows)
    rows.push_back({Trim_Blanks(r.Cell(kAnalyzeItemCell)), Trim_Blanks(r.Cell(kAnalyzeDestinationCell)),
                    Trim_Blanks(r.Cell(value_cell))});
  return rows;
}

double Chart_Value_Of(std::string_view text) {
  // Commas go first so that the number is read whole: "1,234" gives 1234, and "1:30" gives 1 * 60
  // + 30 = 90.
  const std::string plain = Without_Commas(Trim_Blanks_View(text));
  const std::size_t colon = plain.find(':');
  if (colon == std::string::npos) return Val_Number(plain);
  return Val_Number(std::string_view(plain).substr(0, colon)) * 60 +
         Val_Number(std::string_view(plain).substr(colon + 1));
}

ChartScale Scale_Chart(const std::vector<ChartRowText>& rows, std::size_t n,
                       const std::array<bool, kAnalyzeClasses>& ticked, double full_bar) {
  ChartScale scale;
  std::array<double, kAnalyzeClasses> largest;
  // A class without a rank 1 row keeps 1 here, so the division at the end still has a divisor.
  largest.fill(1);
  n = std::min(n, rows.size());
  // The row counter runs on from class to class and is not reset, which is how each ticked class
  // gets the section after the previous one. If row 4 holds the first class's total, the next
  // class starts at row 5.
  std::size_t r = 1;
  for (std::size_t i = 0; i < scale.size(); ++i) {
    if (!ticked[i] || n == 0) continue;
    ChartClassScale& s = scale[i];
    s.first = static_cast<int>(r);
    for (bool ended = false; !ended;) {
      const ChartRowText& row = rows[r - 1];
      const std::string item = Without_Commas(row.item);
      if (!item.empty() && row.value.empty()) {
        // Later classes move their start to their own title, leaving rows between the sections
        // outside both ranges. The first class keeps row 1.
        if (i > 0) s.first = static_cast<int>(r);  // the class title
      } else if (item.empty() && !row.value.empty()) {
        s.last = static_cast<int>(r);  // the class total
        ended = true;
      } else if (Val_Number(item) == 1) {
        largest[i] = Chart_Value_Of(row.value);  // rank 1 holds the largest value
      }
      if (r < n) {
        ++r;
      } else {
        // A section that has no total before row n ends there, which also ends the loop.
        s.last = static_cast<int>(r);
        ended = true;
      }
    }
  }
  // With a full bar of 5040 and a largest value of 2:00, a second is 42 twips long and 1:30 draws
  // 3780.
  for (std::size_t i = 0; i < scale.size(); ++i) scale[i].per_unit = largest[i] > 0 ? full_bar / largest[i] : 0;
  return scale;
}

std::size_t Chart_Row_Count(std::size_t list_rows) { return list_rows < 2 ? 0 : list_rows - 2; }

int Chart_Scroll_Max(std::size_t n, int lines_per_page) {
  // The subtraction is signed, so 10 rows on a page of 23 lines give -13 and then 0 instead of
  // wrapping.
  const long long max = static_cast<long long>(n) - lines_per_page;
  return max < 0 ? 0 : static_cast<int>(std::min<long long>(max, 32767));
}

std::vector<ChartLine> Chart_Page(const std::vector<ChartRowText>& rows, std::size_t n, const ChartScale& scale,
                                  int position, int lines_per_page) {
  std::vector<ChartLine> page;
  n = std::min(n, rows.size());
  if (n < kChartMinRows) return page;
  if (position < 0) position = 0;
  for (int k = 1; k <= lines_per_page; ++k) {
    const std::size_t j = static_cast<std::size_t>(position) + static_cast<std::size_t>(k);
    if (j > n) break;
    ChartLine line;
    line.text = rows[j - 1];
    const double v = Chart_Value_Of(line.text.value);
    // Titles and headings have no number in the item and totals have no item, so only ranked rows
    // with a value get past this test.
    if (!line.text.value.empty() && Val_Number(line.text.item) != 0 && v != 0) {
      const auto in = std::find_if(scale.begin(), scale.end(), [&](const ChartClassScale& s) {
        // An unticked class has first = 0 and can match no row.
        return s.first > 0 && static_cast<std::size_t>(s.first) <= j && j <= static_cast<std::size_t>(s.last);
      });
      if (in != scale.end()) {
        line.bar = true;
        line.bar_width = std::max(0, static_cast<int>(std::lround(v * in->per_unit)));
      }
    }
    page.push_back(std::move(line));
  }
  return page;
}

}  // namespace ovira
