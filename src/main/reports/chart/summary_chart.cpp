/*
 * Builds the lines, places and bar lengths of the summary graph, either flat or grouped by
 * department. Summary_Graph_Rows reads the texts, Summary_Graph_Last_Position gives the last graph
 * position, Scale_Summary_Graph finds the largest values, and Summary_Graph_Page turns them into
 * bars. Position c stands for list row c + 2 throughout, so the scale and the page must be given
 * the same rows and the same last position. Grouped by department, extensions under a block head
 * are measured against their own block and the other bars against one common largest value.
 */
#include "main/reports/chart/summary_chart.h"

#include <algorithm>
#include <cmath>

#include "main/reports/engine/summary_department_rows.h"
#include "main/reports/engine/summary_list.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr int kUnitTwips = kSummaryTwipsPerUnit;

int Twips_Of(double units) { return static_cast<int>(std::lround(units * kUnitTwips)); }

bool Begins_With(const std::string& t, char c) { return !t.empty() && t.front() == c; }

// An item row of the flat display: an extension, a department, or the row
// of the calls without a department.
bool Is_Item(const std::string& t) {
  return Begins_With(t, '<') || Begins_With(t, '[') || Is_No_Department_Label(t);
}

// A value with nothing but separators in it draws no bar.
bool Value_Missing(const std::string& value) { return Remove_Every(Remove_Every(value, ","), ":").empty(); }

int Bar_Twips(double value, double per_unit) {
  // A negative value gives a bar of length 0.
  return std::max(0, static_cast<int>(std::lround(value * per_unit)));
}

}  // namespace

double Summary_Graph_Units(const std::string& text) {
  // The clamp keeps a typed width within 0 and kSummaryGraphMaxUnits, so a negative entry counts
  // as 0.
  return std::clamp(Val_Number(text), 0.0, kSummaryGraphMaxUnits);
}

ChartLinePlace Place_Summary_Graph_Line(int k, const SummaryGraphWidths& w) {
  ChartLinePlace p;
  p.top = kChartLineTwips * k;
  p.item_left = Twips_Of(w.margin);
  p.item_width = Twips_Of(w.item);
  p.destination_left = p.item_left + p.item_width + kChartGapTwips;
  p.destination_width = Twips_Of(w.total);
  p.value_left = p.destination_left + p.destination_width + kChartGapTwips;
  // The value is shown in the destination text, where Summary_Graph_Page puts it, so the value
  // text gets no width and the bar starts in its place.
  p.value_width = 0;
  p.bar_left = p.value_left;
  return p;
}

double Summary_Graph_Area(bool portrait, double item_units) {
  // Wider item texts take room from the bars: 24 units in portrait give 5400 - 4 * 270 = 4320. At
  // 40 units both orientations reach 0, and the clamp holds it there beyond that.
  const double area = portrait ? 5400 - (item_units - 20) * 270 : 9000 - (item_units - 20) * 450;
  return std::max(0.0, area);
}

std::vector<ChartRowText> Summary_Graph_Rows(const ReportTable& list, bool vat_total) {
  const std::size_t cell = vat_total ? kSummaryWithVatCell : kSummaryTotalCell;
  std::vector<ChartRowText> rows;
  rows.reserve(list.rows.size());
  for (const ReportRow& r : list.rows) rows.push_back({Trim_Blanks(r.Cell(kSummaryNameCell)), {}, Trim_Blanks(r.Cell(cell))});
  return rows;
}

int Summary_Graph_Last_Position(std::size_t list_rows) {
  // Short lists are caught first because the subtraction is unsigned and would wrap. The cap keeps
  // the result within an int.
  return list_rows < 4 ? 0 : static_cast<int>(std::min<std::size_t>(list_rows - 4, 1'000'000'000));
}

SummaryGraphScale Scale_Summary_Graph(const std::vector<ChartRowText>& rows, int last, double area,
                                      bool by_department) {
  SummaryGraphScale s;
  s.area = area;
  s.by_department = by_department;
  // Starting at 1 keeps the divisor of the common scale above 0, even for a list of zeros.
  double largest = 1;
  // The last position is left out, as it draws no bar. A list of 10 rows has last = 6, so rows 3
  // to 7 are measured and row 8 only shows its texts.
  for (int i = 1; i < last; ++i) {
    const std::size_t r = static_cast<std::size_t>(i) + 2;
    if (r > rows.size()) break;
    const ChartRowText& row = rows[r - 1];
    const std::string& t = row.item;
    const double v = Chart_Value_Of(row.value);
    if (!by_department) {
      if (Is_Item(t)) largest = std::max(largest, v);
      continue;
    }
    if (t.empty()) continue;
    // A text such as "Sales [3]", which ends in a bracket but does not begin with one, is a block
    // head. Once kSummaryGraphMaxBlocks are stored, a further head adds no block and the
    // extensions below it count toward the last one.
    if (t.back() == ']' && !Begins_With(t, '[')) {
      if (s.blocks.size() < kSummaryGraphMaxBlocks) s.blocks.push_back({t, static_cast<int>(r), 0});
    } else if (Begins_With(t, '<')) {
      // Extensions above the first head have no block and share the common scale with the
      // department rows.
      if (s.blocks.empty())
        largest = std::max(largest, v);
      else
        s.blocks.back().largest = std::max(s.blocks.back().largest, v);
    } else if (Begins_With(t, '[')) {
      largest = std::max(largest, v);
    }
  }
  // The length per unit is narrowed to single precision here, and Summary_Graph_Page widens that
  // rounded number again for its products.
  s.per_unit = static_cast<float>(area / largest);
  return s;
}

std::size_t Summary_Graph_Block_Of(const SummaryGraphScale& scale, int list_row) {
  // Heads stand in list order: the blocks before the first head below the row.
  const auto after = std::upper_bound(scale.blocks.begin(), scale.blocks.end(), list_row,
                                      [](int row, const SummaryGraphBlock& b) { return row < b.head_row; });
  return static_cast<std::size_t>(after - scale.blocks.begin());
}

std::vector<ChartLine> Summary_Graph_Page(const std::vector<ChartRowText>& rows, const SummaryGraphScale& scale,
                                          int last, int position, int lines) {
  std::vector<ChartLine> page;
  const double per_unit = static_cast<double>(scale.per_unit);
  for (int i = 1; i <= lines; ++i) {
    const long long c = static_cast<long long>(position) + i;
    // A position below 0 makes the first line fall before row 1 of the graph and gives an empty
    // page.
    if (c < 1 || c > last) break;
    const std::size_t r = static_cast<std::size_t>(c) + 2;
    if (r > rows.size()) break;
    const ChartRowText& row = rows[r - 1];
    ChartLine line;
    line.text.item = row.item;
    line.text.destination = row.value;
    const std::string& t = row.item;
    const double n = Chart_Value_Of(row.value);
    // The last position shows its texts only.
    const bool barred = c != last && !Value_Missing(row.value);
    if (!scale.by_department) {
      // Other rows of the flat display, such as headings, keep their texts but get no bar.
      if (barred && Is_Item(t)) {
        line.bar = true;
        line.bar_width = Bar_Twips(n, per_unit);
      }
    } else if (barred && Begins_With(t, '[')) {
      line.bar = true;
      line.bar_width = Bar_Twips(n, per_unit);
    } else if (barred && Begins_With(t, '<')) {
      line.bar = true;
      const std::size_t k = Summary_Graph_Block_Of(scale, static_cast<int>(r));
      if (k == 0) {
        line.bar_width = Bar_Twips(n, per_unit);
      } else {
        // Each block's longest extension bar fills the area; a block of
        // zeros draws bars of no length.
        const double b = scale.blocks[k - 1].largest;
        // With an area of 5400 and a block's largest value of 10:00, a second is 9 twips long, so
        // 5:00 draws 2700.
        line.bar_width = b != 0 ? Bar_Twips(n, scale.area / b) : 0;
      }
    }
    page.push_back(std::move(line));
  }
  return page;
}

}  // namespace ovira
