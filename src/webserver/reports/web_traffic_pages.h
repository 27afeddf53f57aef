#pragma once
// The web Traffic report's page: the frame (head, measure caption, blank
// rows) and one table builder that serves the daily, weekly and hourly
// views alike, over the grid the run's view names. The table shows the
// ticked call classes 1 to 8 in one measure, with row, column and grand
// totals; an empty value shows "-". Every text that is not a constant of
// the page is escaped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/traffic_grids.h"
#include "platform/clock.h"
#include "webserver/html_page.h"
#include "webserver/reports/web_report_criteria.h"
#include "webserver/reports/web_traffic_run.h"

namespace ovira {

// The head of the page: the frame's lines with the heading and period, and
// four spacer rows as wide as the table (label, ticked classes, total).
HtmlPage Web_Traffic_Page_Head(const WebReportCriteria& criteria, const WebReportRequest& request,
                               const LocalDateTime& now);
// The caption row of the measure (letter case ignored); anything but
// COST, TIME or CALL reads as the missed calls.
HtmlPage Web_Traffic_Measure_Row(std::string_view measure, bool thai);
HtmlPage Web_Traffic_Blank_Row();

// The grid the run's view shows: "HOUR" the hour bands, "WEEK" the
// weekdays, otherwise the days of the range.
const std::vector<TrafficRow>& Web_Traffic_View_Grid(const WebTrafficRun& run);

// The page body from its head to the last cell of the totals row, which
// the page's closing ends.
HtmlPage Web_Traffic_View(const WebTrafficRun& run, const WebReportRequest& request);

// The finished page of a run.
std::string Web_Traffic_Page(const WebTrafficRun& run, const WebReportRequest& request);

// The page of one submitted Traffic form; nothing when its target was
// refused.
std::optional<std::string> Web_Traffic_Report(const WebReportRequest& request,
                                              const MonthReadOptions& read_options = {});

// The report the dispatch calls for the Traffic family.
WebReportEntry Web_Traffic_Entry(WebSessions& sessions, WebPages& pages, WebReportPages& report_pages,
                                 const Clock* clock = nullptr);

}  // namespace ovira
