/*
 * Turns the rows and scale of a Summary graph into paper pages in one pass over the list, and
 * builds the measure line that stands under the title. The page opener and the row loop share one
 * running height y: a titled page leaves y below its measure line, and each row steps y once
 * before it is placed. Rows go to the newest page, so a page must be open before a row is placed.
 * Bars use the scale handed in and are not rescaled to the printed rows.
 */
#include "main/reports/chart/summary_chart_pages.h"

#include <cmath>

#include "main/reports/engine/summary_department_rows.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr double kTwipsPerPaperInch = 1800.0;
// The item text ends this far before the value column.
constexpr double kItemCut = 0.1;
// The bar starts this far after the value column.
constexpr double kBarAfterValue = 0.7;

// Rounds to hundredths for the tops of texts; the running y is not set from it, so the rounding
// does not add up from row to row.
double Round_2(double v) { return std::round(v * 100.0) / 100.0; }

bool Begins_With(const std::string& t, char c) { return !t.empty() && t.front() == c; }

}  // namespace

// Missed leaves the switch for the shared return, so a value outside the enum also gets that
// label.
std::string Summary_Graph_Measure_Label(SummaryMeasure m, bool thai) {
  switch (m) {
    case SummaryMeasure::Cost: return thai ? " รวมจำนวนเงิน : " : " Total Cost : ";
    case SummaryMeasure::Count: return thai ? " รวมจำนวนครั้ง : " : " Total Calls : ";
    case SummaryMeasure::Time: return thai ? " รวมเวลา : " : " Total Time : ";
    case SummaryMeasure::Missed: break;
  }
  return thai ? " รวมโทรไม่ติด : " : " Total MisCalls : ";
}

std::string Summary_Graph_Measure_Line(SummaryMeasure m, bool thai, const std::vector<std::string>& ticked_captions) {
  return Summary_Graph_Measure_Label(m, thai) + Ticked_Classes_Text(ticked_captions);
}

std::vector<ListPage> Lay_Out_Summary_Graph_Pages(const SummaryGraphPrint& graph, const PageFrame& frame,
                                                  const PrintFont& font, const PrintExtras& extras,
                                                  SummaryGraphRun run) {
  std::vector<ListPage> pages;
  // Made signed before subtracting: an empty list gives -2 and returns below, where an unsigned
  // count would wrap. With 20 rows last is 18, so rows 3 to 19 print and bars end at row 17.
  const long long last = static_cast<long long>(graph.rows.size()) - 2;
  if (last < 2) return pages;
  const double size = font.size;
  const float step = Chart_Line_Step(size);
  const double item_x = kTitleLeft;
  const double value_x = item_x + graph.item_twips / kTwipsPerPaperInch;
  const double bar_x = value_x + kBarAfterValue;
  const SummaryGraphScale& scale = graph.scale;

  double y = kFirstLineTop;
  // A page with the head and, on the first page and section pages, the
  // title block and the measure line; y then stands on the measure line's
  // next step.
  auto open_page = [&](long long next_row, bool with_title) {
    ListPage page;
    page.number = static_cast<int>(pages.size()) + 1;
    page.first_row = static_cast<int>(next_row - 1);
    Add_Page_Head(page, graph.company, frame, size, extras);
    if (with_title) {
      const double second = Add_Chart_Step(y, step);
      const double third = Add_Chart_Step(second, step);
      Add_Title_Block(page, graph.title, {y, second, third}, size, extras);
      const double measure = Add_Chart_Step(third, step);
      page.texts.push_back({graph.measure_line, kTitleLeft, Round_2(measure), 0, 0, size, TextPlace::Left});
      y = Add_Chart_Step(measure, step);
    }
    pages.push_back(std::move(page));
  };

  // A full page only sets head_due and the next row opens the page, so a list that ends on a full
  // page gets no empty one after it.
  bool head_due = true;
  bool title_due = true;
  int blank_run = 0;
  for (long long r = 3; r <= last + 1; ++r) {
    if (head_due) {
      open_page(r, title_due);
      title_due = false;
      head_due = false;
    }
    y = Add_Chart_Step(y, step);
    ListPage& page = pages.back();
    const ChartRowText& row = graph.rows[static_cast<std::size_t>(r - 1)];
    const double text_top = Round_2(y);
    if (!row.item.empty()) {
      const std::string shown = extras.remove_cover_marks ? Without_Cover_Marks(row.item) : row.item;
      page.texts.push_back({shown, item_x, text_top, 0, value_x - kItemCut, size, TextPlace::Left});
    }
    if (!row.value.empty()) page.texts.push_back({row.value, value_x, text_top, 0, 0, size, TextPlace::Left});
    // Only extension and department rows with a value draw a bar, and
    // never the last two lines. Extension rows of a block scale against the
    // block's largest value.
    const bool item_row =
        Begins_With(row.item, '<') || Begins_With(row.item, '[') || Is_No_Department_Label(row.item);
    const std::string plain = Remove_Every(Remove_Every(row.value, ","), ":");
    if (item_row && !plain.empty() && r + 1 <= last) {
      // The shared scale stays in use for department rows, for rows above the first block head (k
      // is 0) and for a block whose largest value is 0, which cannot be divided by.
      double per_unit = static_cast<double>(scale.per_unit);
      if (scale.by_department && !Begins_With(row.item, '[')) {
        const std::size_t k = Summary_Graph_Block_Of(scale, static_cast<int>(r));
        if (k != 0 && scale.blocks[k - 1].largest != 0) per_unit = scale.area / scale.blocks[k - 1].largest;
      }
      // With an area of 5,400 twips and a block's largest value of 200, per_unit is 27, and a
      // value of 100 gives 2,700 twips or 1.5 inches.
      const double length = Chart_Value_Of(row.value) * per_unit / kTwipsPerPaperInch;
      if (length > 0) page.bars.push_back({bar_x, y, length, kChartPaperBarHeight, graph.bar_rgb});
    }
    // Counted before a section page is opened, because open_page pushes onto pages and may leave
    // this reference dangling.
    ++page.row_count;
    blank_run = row.item.empty() ? blank_run + 1 : 0;
    if (blank_run >= kSectionBlankRun) {
      if (run == SummaryGraphRun::Preview) break;
      y = kFirstLineTop;
      open_page(r + 1, true);
    }
    if (y > frame.bottom) {
      if (run != SummaryGraphRun::All) break;
      y = kFirstLineTop;
      head_due = true;
    }
  }
  return pages;
}

}  // namespace ovira
