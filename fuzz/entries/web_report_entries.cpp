/*
 * Two fuzz entries check the dates of the web report form and the criteria read from a report
 * request, and abort when a property fails. The form entry cuts its input at zero bytes into
 * remembered dates and times and a department text. The criteria entry takes switches from the
 * first byte and request items from the rest, then tries the same request with each report family.
 */
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entries/fuzz_entries.h"
#include "platform/clock.h"
#include "webserver/html_page.h"
#include "webserver/reports/web_analysis_report.h"
#include "webserver/reports/web_report_criteria.h"
#include "webserver/web_directory.h"
#include "webserver/web_report_pages.h"

namespace ovira::fuzz {

int Web_Report_Form(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts(5);
  size_t k = 0;
  for (const char c : text) {
    // After the fifth part has begun, further zero bytes stay in it as data: a, b, c, d, e, f
    // joined by zero bytes give a, b, c, d and one part holding e, the zero byte and f.
    if (c == '\0' && k + 1 < parts.size()) {
      ++k;
      continue;
    }
    parts[k] += c;
  }
  const LocalDateTime now{2026, 3, 7, 10, 0, 0, 7};
  WebSession session;
  session.str_Web_Last_Date1 = parts[0];
  session.str_Web_Last_Time1 = parts[1];
  session.str_Web_Last_Date2 = parts[2];
  session.str_Web_Last_Time2 = parts[3];
  // The English form shows the memory and leaves it; the Thai form leaves
  // only values of the right shape, in the memory and on the page.
  WebSession english = session;
  (void)Report_Form_Dates(english, true, now);
  if (english.str_Web_Last_Date1 != parts[0] || english.str_Web_Last_Time2 != parts[3]) std::abort();
  // The English call worked on a copy, so session still holds the raw parts here.
  const WebFormDates thai = Report_Form_Dates(session, false, now);
  if (!Web_Date_Shape(thai.date1) || !Web_Time_Shape(thai.time1) || !Web_Date_Shape(thai.date2) ||
      !Web_Time_Shape(thai.time2) || session.str_Web_Last_Date1 != thai.date1 || session.str_Web_Last_Time2 != thai.time2)
    std::abort();
  // A choice never reaches a page unescaped.
  for (const std::string& part : parts)
    if (Html_Escape(part).find_first_of("<>\"'") != std::string::npos) std::abort();
  (void)Path_Within_Scope(Department_Full_Path(parts[4]), "[ PABX ]\\[ Sales ]");
  return 0;
}

int Web_Report_Criteria(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  WebReportRequest r;
  r.items = {"CMD_SUMMARY_SUB"};
  // The <= gives a last, possibly empty item: "a&" yields "a" and "", and empty text yields one
  // empty item. When no '&' is left, min turns npos into the text size, and the next step past it
  // ends the loop.
  for (size_t at = 0; at <= text.size();) {
    const size_t amp = std::min(text.find('&', at), text.size());
    r.items.emplace_back(text.substr(at, amp - at));
    at = amp + 1;
  }
  r.language = (data[0] & 4) ? "Tha" : "Eng";
  const std::string sales = "[ PABX ]\\[ Sales ]";
  r.own_scope = (data[0] & 1) ? sales : "[ PABX ]";
  if (data[0] & 2) r.report_scope = sales + "\\<";
  r.List1 = (data[0] & 2) ? std::vector<std::string>{"< 1001 > : Somchai", "< 1002 >"}
                          : std::vector<std::string>{"[ PABX ]", sales, sales + "\\[ East ]", "[ PABX ]\\[ Stock ]"};
  for (const std::string_view family : kReportFamilies) {
    std::optional<WebReportCriteria> c = Read_Web_Report_Criteria(r, Web_Criteria_Options_Of(family));
    // Refused exactly when the target is not allowed.
    if (c.has_value() != Web_Report_Target_Allowed(r)) std::abort();
    if (!c) continue;
    // Nothing outside the session's scope is ever selected.
    // The whole scope lists its departments; any other target is its only item.
    const SelectionList& list = c->str_Web_Select_List;
    for (size_t i = 2; i <= list.Last(); ++i) {
      const bool all = c->str_Web_Report_Title == kAllDepartmentLabel;
      if (all ? !Path_Within_Scope(list.Entry(i), r.own_scope) : list.Entry(i) != c->str_Web_Report_Title)
        std::abort();
    }
    // Titles such as "< 1001 > : Somchai" start with '<' and have no department path to compare.
    if (c->str_Web_Report_Title.starts_with("[") && c->str_Web_Report_Title != kAllDepartmentLabel &&
        !Path_Within_Scope(Department_Full_Path(c->str_Web_Report_Title), r.own_scope))
      std::abort();
    Set_Web_Report_Headings(*c);
    if (c->str_Web_Space.size() > 1 && c->str_Web_Space != c->str_Web_PABX) std::abort();
    for (const std::string& d : {c->str_Web_Start_Date, c->str_Web_End_Date})
      if (d.find_first_of(" \\-") != std::string::npos) std::abort();
    for (const std::string& t : {c->str_Web_Start_Time, c->str_Web_End_Time})
      if (t.find_first_of(" ;.-") != std::string::npos) std::abort();
    if (family == "ANA") {
      // Whatever the item, the Analysis reads only the calls below a limited
      // session's own department.
      Set_Analysis_Item(*c);
      const std::optional<CallQuery> q = Analyze_Item_Query(*c);
      const auto below_scope = [&r](const CallQuery::BeginsWith& b) {
        return b.column == "DepThai" && b.prefix == r.own_scope + "\\";
      };
      // For the Sales session the prefix looked for ends in a backslash after "[ Sales ]". A
      // session on the whole "[ PABX ]" needs no such condition, and without a query there is
      // nothing to check.
      if (q && r.own_scope != "[ PABX ]" && std::none_of(q->begins_with.begin(), q->begins_with.end(), below_scope))
        std::abort();
    }
  }
  return 0;
}

}  // namespace ovira::fuzz
