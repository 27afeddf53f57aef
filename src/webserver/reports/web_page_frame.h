#pragma once
// The frame of every web report page: the head with the company heading,
// an inert form, one centred table with the title and date lines, and the
// closing. Every text that is not a constant of the frame is escaped.
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/engine/month_reader.h"
#include "platform/clock.h"
#include "webserver/html_page.h"
#include "webserver/web_page_out.h"
#include "webserver/reports/web_report_criteria.h"

namespace ovira {

enum class WebReportKind { Summary, Analysis, Billing, Traffic };

// Lines 1 to 9 of a report page: the document head, the heading (the Thai
// company name for a Thai run), the form, the table, the title line with
// the site choice and the date line with `now`. The Analysis, Billing and
// Traffic heads go on with the description and period lines.
HtmlPage Web_Report_Page_Head(WebReportKind kind, const WebReportCriteria& criteria, const WebReportRequest& request,
                              const LocalDateTime& now);

// The column head cell of call class 1 to 8 in the page's language. The
// Traffic page spells the tie-line class "Tie line", the others "Tieline".
Markup Web_Class_Head(WebReportKind kind, int call_class, bool thai);

// The pieces the long pages are written into: a row writer moves on to a
// new piece after every 100 rows, and the pieces are joined once at the end.
class WebPageParts {
 public:
  static constexpr int kRowsPerPart = 100;
  // The head makes the first piece; nothing written before stays.
  void Start(const HtmlPage& head);
  // A line that is not a table row.
  void Add(const HtmlPage& piece);
  // One table row; after the 100th row of a piece the next one begins.
  void Add_Row(const HtmlPage& row);
  void Next_Part();
  // The number of the piece being written (int_Web_Page_Part).
  size_t Parts() const { return str_Web_Page_Parts_.size(); }
  // The pieces in order.
  HtmlPage Joined() const;

 private:
  std::vector<HtmlPage> str_Web_Page_Parts_{1};
  int int_Web_Page_Part_Rows_ = 0;  // rows in the current piece
};

// The line that names a month file the run could not read.
HtmlPage Web_Unread_Month_Line(const MonthReadFailure& failure, bool thai);

// The line of a range longer than the months a report reads: the report
// is incomplete. The English text is the report windows' notice.
HtmlPage Web_Month_Cap_Line(const MonthPlan& plan, bool thai);

// The page finished: the body (the head and the rows), the report's
// closing lines, the notice of a range longer than the months read, one
// line for each month file that could not be read, and the server's foot,
// in the language of the criteria.
std::string Close_Web_Report_Page(WebReportKind kind, const HtmlPage& body, const WebReportCriteria& criteria,
                                  const MonthReadOutcome& read, const HtmlPage& foot);
// The same closing, for a page written as it is made: what follows the body.
void Close_Web_Report_Page(WebPageOut& out, WebReportKind kind, const WebReportCriteria& criteria,
                           const MonthReadOutcome& read, const HtmlPage& foot);

}  // namespace ovira
