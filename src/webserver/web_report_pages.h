#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "webserver/html_page.h"
#include "webserver/web_pages.h"
#include "webserver/web_sessions.h"

namespace ovira {

// The four report families a session chooses on the main menu.
inline constexpr std::string_view kReportFamilies[] = {"SUM", "BIL", "ANA", "TRA"};
bool Is_Report_Family(std::string_view family);

// The heading of a family's pages; a family other than "SUM", "BIL" and
// "ANA" gets the Traffic heading.
Markup Report_Family_Title(std::string_view family, bool english);

// Asks the main program to store its waiting calls now, so a report made
// from the web sees the latest calls: [Refresh] Action=ON in
// <app>/WebRefresh.req. The main program only looks for the file and
// deletes it. A failed write is of no consequence and is not reported.
void Write_Web_Refresh_Request();

// The remembered report dates and times of a session as the report form
// shows them.
struct WebFormDates {
  std::string date1, time1, date2, time2;
};
// A remembered date tidied: blanks removed, "\" made "/", a missing leading
// zero of the day and then of the month put in (1/2/2026 gives 01/02/2026).
std::string Tidy_Web_Date(std::string_view date);
// A remembered time tidied: blanks removed, ";;", "..", "--", ";", "." and
// "-" made ":", a missing leading zero of the hour and then of the minutes
// put in (9.30.00 gives 09:30:00).
std::string Tidy_Web_Time(std::string_view time);
// dd/mm/yyyy and hh:mm:ss by their length and separators.
bool Web_Date_Shape(std::string_view date);
bool Web_Time_Shape(std::string_view time);
// What the form shows, from the session's memory. The Thai form tidies each
// value, puts the default in place of one that has not the right shape (the
// first of the month, 00:00:00, today, 23:59:59) and keeps the result in the
// session. The English form shows all four defaults while no start date is
// remembered, else the four values as they are, and changes nothing.
WebFormDates Report_Form_Dates(WebSession& session, bool english, const LocalDateTime& now);

// The department page and the report parameter form. The selection list
// each lists is the one made for the same request (Get_Department_Tree).
class WebReportPages {
 public:
  // `vat` is the server's VAT text ([Systems] VAT_AddInReport).
  WebReportPages(WebPages& pages, WebSessions& sessions, const std::string& vat);

  // Writes the refresh request, makes the session's department list and
  // builds the page; empty when the key names no session.
  std::string Page_Department(const std::string& key);
  // The report parameter form for a department choice; empty when the key
  // names no session. A notice (a wrong date, say) stands above the form.
  std::string Page_Report_Form(const std::string& key, const std::string& choice,
                               const std::vector<std::string>& List1, const std::string& notice = {});

 private:
  WebPages& pages_;
  WebSessions& sessions_;
  const std::string& vat_;
};

}  // namespace ovira
