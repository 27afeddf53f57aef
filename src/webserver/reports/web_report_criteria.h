#pragma once
// The criteria every web report starts from: one reader for the Summary,
// Analysis, Billing and Traffic forms. A report works on a request value
// and returns its page; it never reaches the server, so a page can be built
// without a socket. Everything here belongs to one request: nothing of a
// run is shared with another run or another session.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/engine/report_criteria.h"
#include "platform/clock.h"
#include "webserver/web_report_dispatch.h"
#include "webserver/web_report_pages.h"

namespace ovira {

// What a report is given for one submitted form.
struct WebReportRequest {
  std::vector<std::string> items;  // the request's items: the command, then the raw form fields
  std::string language;            // the session's: "Tha" or "Eng"
  std::string own_scope = "[ PABX ]";  // the account's department path; "[ PABX ]" the whole exchange
  std::string report_scope;        // the department chosen on the department page and "\<"; empty: none
  // The selection list made for this request: the session's departments
  // when it has chosen none, else the extensions of its department.
  std::vector<std::string> List1;
  std::string title_thai, title_english;  // the company names of the page heading
  HtmlPage str_Web_Foot;                  // the server's page end
  const Clock* clock = nullptr;           // none: the program's clock
  // Billing: transfer lines shown ([Systems] OviraWSXFerShow as it stood
  // when the form came).
  bool show_transfer = false;

  // A form field: the first of that name (letter case ignored), decoded and
  // trimmed; empty when absent.
  std::string Field(std::string_view name) const;
  LocalDateTime Now() const;
};

// How one family reads the shared fields.
struct WebCriteriaOptions {
  // Analysis, Billing and Traffic take their grouping from the target
  // ("ALL", "EXT" or "DEP"); the Summary keeps "DEP".
  bool group_from_target = false;
};
WebCriteriaOptions Web_Criteria_Options_Of(std::string_view family);

struct WebReportCriteria {
  std::string str_Web_Language;  // "Thai" or "English"
  std::string str_Web_Report_Group = "DEP";
  std::string str_Web_Report_Title;
  SelectionList str_Web_Select_List;  // entry 1 the label, then the items
  std::string str_Web_Dial_Code;      // "ALL" or one dial code
  std::string str_Web_PABX_Code;      // "ALL", "PABX-1".."PABX-4" as sent
  std::string str_Web_Start_Date, str_Web_Start_Time, str_Web_End_Date, str_Web_End_Time;
  std::array<std::string, 8> str_Web_Sum;  // SUM1..SUM8 as sent: "OK" ticked, empty not
  std::string str_Web_PABX;   // "0" all sites, else the site digit
  std::string str_Web_Space;  // what [Space] must equal; "0": any site
  std::string str_Web_Heading_Item, str_Web_Heading_Period;
  // The account's department path: a report keeps only the calls below it.
  std::string str_Web_Scope = "[ PABX ]";

  bool Thai() const { return str_Web_Language == "Thai"; }
};

// The label of a report over every department of the session's scope.
inline constexpr std::string_view kAllDepartmentLabel = "[ All Department ]";

// A typed date made "dd/mm/yyyy" where it can be: blanks dropped; "\\",
// "\", "--" and "-" made "/"; a missing leading zero of the day and then of
// the month put in. Nothing else is checked, and the year stays as typed.
std::string Normalise_Web_Date(std::string_view typed);
// A typed time made "hh:mm:ss" the same way: ";;", "..", "--", ";", "."
// and "-" made ":"; the seconds are never padded.
std::string Normalise_Web_Time(std::string_view typed);

// The request's four dates and times, normalised: what the run reads and
// what the session remembers for its next form.
WebFormDates Web_Report_Dates(const WebReportRequest& request);

// Which of a form's normalised dates is wrong: none, the start or the end
// date (not a "dd/mm/yyyy" day of the calendar), or their order (the start,
// with its time, after the end).
enum class WebDateFault { None, Start, End, Order };
WebDateFault Check_Web_Form_Dates(const WebFormDates& dates);
// The form's line naming the fault, in the session's language.
std::string Web_Date_Fault_Text(WebDateFault fault, bool english);
// False when the target (the MENU choice, or else the department chosen on
// the department page) lies outside the session's own scope or is not one
// the form could offer.
bool Web_Report_Target_Allowed(const WebReportRequest& request);

// Reads the shared fields of a report form. Nothing when the target (the
// MENU choice, or the department chosen on the department page) lies
// outside the session's own scope or is not one the form offered: the
// browser then gets the department page. "[ All Department ]" lists the
// departments of the scope only.
std::optional<WebReportCriteria> Read_Web_Report_Criteria(const WebReportRequest& request,
                                                          const WebCriteriaOptions& options = {});
// The site of the run and the two heading lines.
void Set_Web_Report_Headings(WebReportCriteria& criteria);

// The report of a family: its page (in memory or in a file), or nothing
// when its criteria were refused. A failure may throw (the browser gets the
// start page).
using WebFamilyReport = std::function<std::optional<WebPageBody>(const WebReportRequest&)>;

// What a family reads of the running server into the request value, on the
// event loop, before the page is built elsewhere.
using WebReportPrepare = std::function<void(WebReportRequest&)>;

// Hooks a family report into the report dispatch: the request value is made
// from the session alone; a refused target answers with the department
// page; otherwise the request's choice and dates are kept for the session's
// next form, and the report runs on a page builder with its own copy of the
// request (a report that fails leaves them kept).
WebReportEntry Web_Report_Entry(WebSessions& sessions, WebPages& pages, WebReportPages& report_pages,
                                WebFamilyReport report, const Clock* clock = nullptr, WebReportPrepare prepare = {});

// The request value of a session's submitted form; nothing when the key
// names no session.
std::optional<WebReportRequest> Web_Report_Request_Of(WebSessions& sessions, const WebPages& pages,
                                                      const WebReportCall& call);


}  // namespace ovira
