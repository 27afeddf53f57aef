/*
 * Places the chart's rows on paper pages as texts and bars measured in inches. Lay_Out_Chart_Pages
 * walks the rows and calls Open_Chart_Page when a page is due, Add_Chart_Step to move down a line
 * and Finish_Chart_Line to add the bar and test the limit. These helpers share the line position
 * y, which the caller owns: opening the first page moves it below the title, and finishing a full
 * page puts it back at the top. A page must therefore be open before a line is stepped or
 * finished.
 */
#include "main/reports/chart/analysis_chart_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "shared/text.h"

namespace ovira {

namespace {

double Round_2(double v) { return std::round(v * 100.0) / 100.0; }

constexpr double kTwipsPerPaperInch = 1800.0;

}  // namespace

// The line position is a double that keeps 15 significant digits after each
// step, so the single-precision step adds up as on the printed report:
// 1.3 + 29 steps of 0.300000012 is 10.0000003, just past a limit of 10.
double Add_Chart_Step(double y, float step) {
  // The text round trip does the rounding to 15 digits; keeping the plain sum could shift the
  // comparison with the page limit and so the rows per page.
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", y + static_cast<double>(step));
  return std::strtod(text, nullptr);
}

bool Open_Chart_Page(std::vector<ListPage>& pages, int first_row, const std::string& company,
                     const std::array<std::string, 3>& title, const PageFrame& frame, double size, float step,
                     const PrintExtras& extras, int max_pages, bool& first_page, double& y) {
  // The limit is tested before anything changes, so a refused call leaves the pages, first_page
  // and y as they were.
  if (max_pages > 0 && static_cast<int>(pages.size()) >= max_pages) return false;
  ListPage page;
  page.number = static_cast<int>(pages.size()) + 1;
  page.first_row = first_row;
  Add_Page_Head(page, company, frame, size, extras);
  if (first_page) {
    // The three title lines stand at y, one step down and two steps down. The first row then goes
    // a third step down, while later pages start one step down, so the first page holds two rows
    // fewer.
    const double top = y;
    const double second = Add_Chart_Step(top, step);
    y = Add_Chart_Step(second, step);
    Add_Title_Block(page, title, {top, second, y}, size, extras);
    first_page = false;
  }
  pages.push_back(std::move(page));
  return true;
}

bool Finish_Chart_Line(ListPage& page, double& y, const PageFrame& frame, bool bar, double bar_x,
                       std::string_view value, double per_unit, std::uint32_t rgb) {
  if (bar) {
    // Durations count in seconds, like the screen chart.
    const double length =
        Chart_Value_Of(value) * static_cast<double>(static_cast<float>(per_unit)) / kTwipsPerPaperInch;
    // With 42 twips per second, "1:30" gives 90 * 42 / 1800 = 2.1 inches. A value read as 0 adds
    // no bar.
    if (length > 0) page.bars.push_back({bar_x, y, length, kChartPaperBarHeight, rgb});
  }
  ++page.row_count;
  // The test comes after the line is placed, so the line that crosses the limit still belongs to
  // this page and the next one starts the new page.
  if (y <= frame.bottom) return false;
  y = kFirstLineTop;
  return true;
}

std::string Ticked_Classes_Text(const std::vector<std::string>& ticked_captions) {
  std::string classes = " ";
  for (const std::string& c : ticked_captions) classes += " + " + c;
  // For "Internal." and "Local" the trimmed text is "+ Internal. + Local". Removing the plus sign
  // leaves the single leading blank.
  classes = Trim_Blanks(classes);
  if (!classes.empty() && classes.front() == '+') classes.erase(0, 1);
  return classes;
}

PageFrame Chart_Page_Frame(int orientation, int paper) {
  PageFrame frame = Page_Frame(orientation, paper);
  // The long limit applies to the right edge in landscape and to the bottom in portrait; the short
  // side is 7.6 either way.
  const double long_limit = paper == kPaperLetter ? 9.6 : 10.0;
  if (orientation == kLandscape) {
    frame.right = long_limit;
    frame.bottom = 7.6;
  } else {
    frame.right = 7.6;
    frame.bottom = long_limit;
  }
  return frame;
}

float Chart_Line_Step(double size) { return static_cast<float>(size / 100.0 + 0.2); }

ChartPaperColumns Chart_Paper_Columns(double item_twips, double destination_twips) {
  ChartPaperColumns c;
  // Each column starts where the previous one ends. The default 2016 and 4032 twips put the
  // destination at 1.92, the measure at 4.16 and the bar at 4.86 inches.
  c.destination = c.rank + item_twips / kTwipsPerPaperInch;
  c.measure = c.destination + destination_twips / kTwipsPerPaperInch;
  c.bar = c.measure + 0.7;
  return c;
}

std::vector<ListPage> Lay_Out_Chart_Pages(const ChartPrint& chart, const PageFrame& frame, const PrintFont& font,
                                          const PrintExtras& extras, int max_pages) {
  std::vector<ListPage> pages;
  const double size = font.size;
  const float step = Chart_Line_Step(size);
  const ChartPaperColumns x = Chart_Paper_Columns(chart.item_twips, chart.destination_twips);
  // Rows 1 to N - 1: the list's last row is never drawn.
  const long long last = static_cast<long long>(chart.rows.size()) - 1;

  double y = kFirstLineTop;
  bool head_due = true;
  bool first_page = true;
  for (long long r = 1; r <= last; ++r) {
    // A page is opened only when a row is waiting for it, so a last row that fills its page leaves
    // no empty page behind.
    if (head_due) {
      if (!Open_Chart_Page(pages, static_cast<int>(r - 1), chart.company, chart.title, frame, size, step, extras,
                           max_pages, first_page, y))
        break;
      head_due = false;
    }
    y = Add_Chart_Step(y, step);
    // Taken afresh for each row, because opening a page can move the vector's elements.
    ListPage& page = pages.back();
    const ChartRowText& row = chart.rows[static_cast<std::size_t>(r - 1)];
    // Only the texts use the rounded position; the bar and the limit test keep the exact y.
    const double text_top = Round_2(y);
    // Each text is cut where the next item begins.
    auto text = [&](const std::string& t, double left, double clip) {
      if (!t.empty()) page.texts.push_back({t, left, text_top, 0, clip, size, TextPlace::Left});
    };
    text(row.item, x.rank, x.destination);
    text(row.destination, x.destination, x.measure - 0.1);
    text(row.value, x.measure, x.bar);
    auto in = chart.scale.end();
    // Titles lack a value and totals lack an item, so neither looks for a class. A heading passes,
    // but its words count as 0 and give no bar.
    if (!row.value.empty() && !row.item.empty())
      in = std::find_if(chart.scale.begin(), chart.scale.end(), [&](const ChartClassScale& s) {
        return s.first > 0 && s.first <= r && r <= s.last;
      });
    const bool bar = in != chart.scale.end();
    head_due = Finish_Chart_Line(page, y, frame, bar, x.bar, row.value, bar ? in->per_unit : 0, chart.bar_rgb);
  }
  return pages;
}

}  // namespace ovira
