#pragma once
// The web Billing report: the call-detail listing of one item (all
// departments, one department, one extension or one dialled number) over a
// date and time range, one table section per ticked call class with its
// cost subtotal, and the grand total. Calls are read from the month files
// with every value bound; a call outside the session's scope is never
// listed; every text from a call or a form is escaped on the page.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/engine/billing_loaders.h"
#include "main/reports/engine/billing_report.h"
#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/call_row.h"
#include "main/reports/engine/month_reader.h"
#include "webserver/html_page.h"
#include "webserver/reports/web_report_criteria.h"
#include "webserver/web_directory.h"
#include "webserver/web_page_out.h"

namespace ovira {

// The Billing form's own fields.
struct WebBillingOptions {
  std::string str_Web_Missed_Only = "0";  // MISONLY: "1" when sent with any value
  std::string str_Web_Show_Missed = "0";  // SHOWMIS: "1" when sent with any value
  std::string str_Web_Show_Name;          // SHOWUSERNAME as sent; only "OK" shows the Authorize column
  std::string str_Web_Show_Group_Dep;     // SHOWGROUPDEP as sent; only "OK" shows the Department column
  std::string str_Web_Sort;               // SORT: "EXTENSION", "DIALNUMBER", else no direct search
  std::string str_Web_Sort_Number;        // SORTNUMBER: the typed extension or dialled number
  bool Show_Name() const { return str_Web_Show_Name == "OK"; }
  bool Show_Group_Dep() const { return str_Web_Show_Group_Dep == "OK"; }
};
WebBillingOptions Web_Billing_Options_Of(const WebReportRequest& request);

// Settles the item kind of the run ("ALL", "DEP", "EXT" or "DIAL") from the
// chosen entry and the direct search, and the first heading line of a
// direct search.
void Set_Web_Billing_Item(WebReportCriteria& criteria, const WebBillingOptions& options);

// How a typed dialled number selects [DialNumber]: the Billing report's own
// rule (Billing_Dial_Number_Pattern), so the window and the page list the
// same calls for the same typed text.
using WebDialPattern = DialNumberPattern;
inline WebDialPattern Web_Dial_Pattern(std::string_view typed) { return Billing_Dial_Number_Pattern(typed); }

// The column switches of one page.
struct WebBillingColumns {
  bool thai = false;
  bool name = false;      // Authorize
  bool transfer = false;  // From and To
  bool group_dep = false; // Department
};

// The fixed rows of the Billing table.
HtmlPage Billing_Page_Blank_Row(const WebBillingColumns& c);
HtmlPage Billing_Page_Type_Head(const WebBillingColumns& c, int call_class);
HtmlPage Billing_Page_Total_Row(const WebBillingColumns& c, std::string_view label, std::string_view amount);

// The full path of an extension label ("< 1234 >") from the directory: the
// last extension row of that number; `title` unchanged when none matches.
void Get_Extension_Path_Web(const std::vector<WebDirectoryRow>& directory, std::string_view label,
                            std::string& title);

// One Billing run.
struct WebBillingRun {
  WebReportCriteria criteria;
  WebBillingOptions options;
  BillingOptions choices;  // the form's classes, missed-call boxes and dial code as the engine takes them
  WebBillingColumns columns;
  // "[ All Department ]", a department's full Thai path, an extension's full
  // path (or its "< n >" when the directory lacks it), or the dialled number.
  std::string str_Web_Report_Department;
  ReportWindow range;
  MonthReadOutcome read;
};

// The item settled and the range read; nothing read yet.
void Start_Web_Billing_Run(WebBillingRun& run, const WebReportCriteria& criteria, const WebBillingOptions& options,
                           bool show_transfer, const std::vector<WebDirectoryRow>& directory);

// The engine's load of the run's item: every call (a department's are
// picked by their Thai path), one extension's, or a typed dialled number's.
BillingLoad Web_Billing_Load(const WebBillingRun& run);

// The bound clauses that narrow a month file to the run's calls: the load's
// query, a department's Thai path, then the site, dial code and scope.
CallQuery Web_Billing_Query(const WebBillingRun& run);

// True when a call (as the web row rules give it) belongs to the run's
// section of `call_class` and is listed under the missed/connected choice.
bool Web_Billing_Row_Shown(const WebBillingRun& run, const CallRow& call, int call_class);

// Reads every month file of the range (three day pieces each) and writes
// the run's page into `out`: head, the ticked classes' sections (each call's
// row written as it is read), the grand total and the closing. A file that
// cannot be read is named once and the next month is read.
void Write_Web_Billing_Page(WebBillingRun& run, const WebReportRequest& request, const WebExtensionNames& names,
                            WebPageOut& out, const MonthReadOptions& options = {});

// One Billing request, its page written into `out`: false when its target
// was refused.
bool Web_Billing_Report(const WebReportRequest& request, bool show_transfer, WebPageOut& out,
                        const MonthReadOptions& read_options = {});
// The same, the page as text: its page, or nothing when its target was
// refused.
std::optional<std::string> Web_Billing_Report(const WebReportRequest& request, bool show_transfer,
                                              const MonthReadOptions& read_options = {});

// The Billing family's entry for the report dispatch; `show_transfer` is
// asked once per request.
WebReportEntry Web_Billing_Entry(WebSessions& sessions, WebPages& pages, WebReportPages& report_pages,
                                 std::function<bool()> show_transfer, const Clock* clock = nullptr);

}  // namespace ovira
