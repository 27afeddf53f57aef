/*
 * Turns a counted traffic run into one HTML table. Web_Traffic_Report gets the run from the
 * request and stops when there is none; Web_Traffic_Page then lets Web_Traffic_View write head,
 * caption, column heads, item rows and totals, and hands that still-open page to
 * Close_Web_Report_Page. The run's class ticks choose the columns separately in the spacer rows,
 * the heads, the item rows and the totals row, so those loops must skip the same classes or the
 * columns shift. A value takes two cells, its text and an empty one beside it.
 */
#include "webserver/reports/web_traffic_pages.h"

#include <array>
#include <cstdint>

#include "main/reports/engine/report_table.h"
#include "shared/decimal.h"
#include "shared/text.h"
#include "webserver/reports/web_page_frame.h"

namespace ovira {

namespace {

// The page shows classes 1 to 8; class 9 is counted but never shown.
constexpr int kShownClasses = 8;

enum class Measure { Cost, Time, Call, Missed };

// The caption row and the figures both pass the run's measure text through here, so an unknown
// text cannot caption one measure and show another.
Measure Measure_Of(std::string_view text) {
  const std::string m = Upper_Ascii(text);
  if (m == "COST") return Measure::Cost;
  if (m == "TIME") return Measure::Time;
  if (m == "CALL") return Measure::Call;
  return Measure::Missed;
}

// One figure of the measure: money, or a whole number (calls or seconds).
struct Figure {
  // Figure_Of fills one of the two members and leaves the other zero, which lets Is_Zero and +=
  // treat both without knowing the measure.
  Decimal cost;
  std::int64_t whole = 0;

  bool Is_Zero() const { return cost.Is_Zero() && whole == 0; }
  Figure& operator+=(const Figure& o) {
    cost += o.cost;
    whole += o.whole;
    return *this;
  }
};

Figure Figure_Of(const TrafficCell& c, Measure m) {
  switch (m) {
    case Measure::Cost: return {c.cost, 0};
    case Measure::Time: return {{}, c.seconds};
    case Measure::Call: return {{}, c.connected};
    case Measure::Missed: break;
  }
  return {{}, c.missed};
}

// A class cell: counts as the grid holds them, money grouped, time "m:ss".
std::string Class_Text(const Figure& f, Measure m) {
  // Tested before the measure is looked at, so a zero of any measure shows the dash and never
  // reaches a formatter.
  if (f.Is_Zero()) return "-";
  switch (m) {
    case Measure::Cost: return Format_Money(f.cost, true);
    case Measure::Time: return Format_Duration(f.whole);
    default: return Format_Count(f.whole);
  }
}

// A total cell: counts grouped by thousands as well.
std::string Total_Text(const Figure& f, Measure m) {
  // Only non-zero counts go on to the grouped form: 1234 calls read "1234" in a class cell and
  // "1,234" in a total.
  if (f.Is_Zero() || (m != Measure::Call && m != Measure::Missed)) return Class_Text(f, m);
  return Decimal::From_Int(f.whole).Format_Fixed(0, true);
}

// Takes the class number from 1 and reads entry k - 1; only the exact text "OK" ticks a class.
bool Ticked(const WebReportCriteria& c, int k) { return c.str_Web_Sum.at(static_cast<std::size_t>(k - 1)) == "OK"; }

void Cell(HtmlPage& p, std::string_view text) { p.Raw("        <TD><H5>").Text(text).Raw("</H5></TD><TD></TD>"); }

}  // namespace

HtmlPage Web_Traffic_Page_Head(const WebReportCriteria& c, const WebReportRequest& request,
                               const LocalDateTime& now) {
  HtmlPage p = Web_Report_Page_Head(WebReportKind::Traffic, c, request, now);
  for (int row = 0; row < 4; ++row) {
    // The second cell is left open: browsers close it, and the row keeps
    // the width the table's columns need.
    p.Raw("        <TR><TD></TD><TD>");
    // Three ticked classes give 2 + 3 * 2 + 2 = 10 cells, as many as an item row has.
    for (int k = 1; k <= kShownClasses; ++k)
      if (Ticked(c, k)) p.Raw("<TD></TD><TD></TD>");
    p.Raw("<TD></TD><TD></TD>").Line("</TR>");
  }
  return p;
}

HtmlPage Web_Traffic_Measure_Row(std::string_view measure, bool thai) {
  HtmlPage p;
  p.Raw("        <TR Align=Center><TD Colspan=\"1\"><H5>");
  switch (Measure_Of(measure)) {
    case Measure::Cost: p.Raw(thai ? Markup("รวมเงิน") : Markup("Cost")); break;
    case Measure::Time: p.Raw(thai ? Markup("รวมเวลา") : Markup("Time")); break;
    case Measure::Call: p.Raw(thai ? Markup("โทรติด") : Markup("Connect")); break;
    case Measure::Missed: p.Raw(thai ? Markup("โทรไม่ติด") : Markup("Mis call")); break;
  }
  return p.Line("</H5></TD></TR>");
}

HtmlPage Web_Traffic_Blank_Row() {
  HtmlPage p;
  return p.Line("        <TR><TD Colspan=\"1\" Align=Left><H5></H5></TD></TR>");
}

// The result refers into the run, so the run must outlive its use.
const std::vector<TrafficRow>& Web_Traffic_View_Grid(const WebTrafficRun& run) {
  const std::string& view = run.options.str_Web_Report_View;
  if (view == "HOUR") return run.grids.str_Web_Traffic_Hour_Grid;
  if (view == "WEEK") return run.grids.str_Web_Traffic_Week_Grid;
  return run.grids.str_Web_Traffic_Date_Grid;
}

HtmlPage Web_Traffic_View(const WebTrafficRun& run, const WebReportRequest& request) {
  const WebReportCriteria& c = run.criteria;
  const bool thai = c.Thai();
  const Measure m = Measure_Of(run.options.str_Web_Report_Measure);
  HtmlPage p = Web_Traffic_Page_Head(c, request, request.Now());
  const HtmlPage blank = Web_Traffic_Blank_Row();
  p.Add(blank).Add(blank).Add(Web_Traffic_Measure_Row(run.options.str_Web_Report_Measure, thai)).Add(blank).Add(blank);

  p.Raw(thai ? Markup("        <TR Align=Right><TD Align=Center><H5>รายการ</H5></TD><TD></TD>")
             : Markup("        <TR Align=Right><TD Align=Center><H5>Item</H5></TD><TD></TD>"));
  for (int k = 1; k <= kShownClasses; ++k)
    if (Ticked(c, k)) p.Raw(Web_Class_Head(WebReportKind::Traffic, k, thai));
  p.Raw(thai ? Markup("<TD><H5>รวมทั้งหมด</H5></TD><TD></TD>") : Markup("<TD><H5>Total</H5></TD><TD></TD>"));
  // These two extra cells follow the total's pair in the head row only.
  p.Raw("<TD></TD><TD></TD>").Line("</TR>");
  p.Add(blank).Add(blank);

  std::array<Figure, kShownClasses> column{};
  Figure grand;
  // The run labels exactly the rows it shows; an unlabelled row would end
  // the table, as the grids once closed with an empty label.
  for (const TrafficRow& row : Web_Traffic_View_Grid(run)) {
    const std::string label = Trim_Blanks(row.label);
    // Ends the loop rather than skipping the row, so later rows are neither shown nor added to the
    // totals.
    if (label.empty()) break;
    p.Raw("        <TR Align=Right>").Raw("        <TD Align=Center><H5>").Text(label).Raw("</H5></TD><TD></TD>");
    Figure row_total;
    for (int k = 1; k <= kShownClasses; ++k) {
      // Skipped before any adding: with classes 1 and 3 ticked and 5, 2 and 4 calls in classes 1
      // to 3, the row total is 9, not 11.
      if (!Ticked(c, k)) continue;
      const Figure f = Figure_Of(row.Class(k), m);
      Cell(p, Class_Text(f, m));
      // The same figure goes into its column and its row, so the column totals add up to the grand
      // total.
      column[static_cast<std::size_t>(k - 1)] += f;
      row_total += f;
    }
    // Sums are kept unformatted until here: 50 and 40 seconds are added as 90 and then shown as
    // one duration.
    Cell(p, Total_Text(row_total, m));
    grand += row_total;
    p.Line("        </TR>");
  }
  p.Add(blank).Add(blank);

  // The totals row stays open: the page's closing ends the table after it.
  p.Raw(thai ? Markup("        <TR Align=Right><TD Align=Center><H5> รวม </H5></TD><TD></TD>")
             : Markup("        <TR Align=Right><TD Align=Center><H5> Total </H5></TD><TD></TD>"));
  for (int k = 1; k <= kShownClasses; ++k)
    if (Ticked(c, k)) Cell(p, Total_Text(column[static_cast<std::size_t>(k - 1)], m));
  Cell(p, Total_Text(grand, m));
  return p;
}

std::string Web_Traffic_Page(const WebTrafficRun& run, const WebReportRequest& request) {
  return Close_Web_Report_Page(WebReportKind::Traffic, Web_Traffic_View(run, request), run.criteria, run.read,
                               request.str_Web_Foot);
}

std::optional<std::string> Web_Traffic_Report(const WebReportRequest& request, const MonthReadOptions& read_options) {
  const std::optional<WebTrafficRun> run = Web_Traffic_Request_Run(request, read_options);
  if (!run) return std::nullopt;
  return Web_Traffic_Page(*run, request);
}

WebReportEntry Web_Traffic_Entry(WebSessions& sessions, WebPages& pages, WebReportPages& report_pages,
                                 const Clock* clock) {
  // The lambda captures nothing and leaves the read options at their defaults.
  return Web_Report_Entry(
      sessions, pages, report_pages, [](const WebReportRequest& request) { return Web_Traffic_Report(request); },
      clock);
}

}  // namespace ovira
