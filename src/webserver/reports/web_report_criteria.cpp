/*
 * Turns a submitted report form into the criteria of a run, or answers it with another page when
 * it cannot be run. Web_Report_Entry leads the way: it gathers the session's data into a request,
 * checks the target against the session's scope, remembers the form's values, checks the dates and
 * returns an answer whose build makes the report. Read_Web_Report_Criteria checks the target
 * itself as well, and Set_Web_Report_Headings works on the criteria it filled. A label shows its
 * kind by its first character, "<" for an extension and "[" for a department.
 */
#include "webserver/reports/web_report_criteria.h"

#include <utility>

#include "main/reports/engine/call_row.h"
#include "main/reports/engine/report_title.h"
#include "main/reports/engine/summary_department_rows.h"
#include "main/store/call_store.h"
#include "platform/diag_log.h"
#include "shared/text.h"
#include "shared/user_levels.h"
#include "webserver/http/request_grammar.h"
#include "webserver/web_directory.h"

namespace ovira {

namespace {

// One pass from left to right that does not look again at what it has put in: "1---2" with "--"
// turned into "/" gives "1/-2". The piece must not be empty, or the search would stay at the same
// place.
std::string Replaced(std::string text, std::string_view piece, std::string_view with) {
  std::string out;
  size_t at = 0;
  for (size_t hit; (hit = text.find(piece, at)) != std::string::npos; at = hit + piece.size())
    out.append(text, at, hit - at).append(with);
  return out.append(text, at);
}

// A missing leading zero of the first and then of the second part.
std::string Pad_Parts(std::string text, std::string_view separator) {
  // Positions count from 1, and the first part must be padded first, because that moves the second
  // separator into place. "1/2/2024" becomes "01/2/2024", whose fifth character is now the
  // separator, and then "01/02/2024". A third part is left as typed.
  if (Mid_Chars(text, 2, 1) == separator) text = "0" + text;
  if (Mid_Chars(text, 5, 1) == separator) text = Left_Chars(text, 3) + "0" + Mid_Chars(text, 4);
  return text;
}

// The extension a list entry or a choice names: up to its first ">".
std::string Extension_Key(std::string_view entry) {
  // "< 1234 > Front desk" gives "< 1234 >", so two entries of one extension compare equal whatever
  // name follows the number. Text without a ">" is its own key.
  const std::string_view t = Trim_Blanks_View(entry);
  const size_t close = t.find('>');
  return Trim_Blanks(close == std::string_view::npos ? t : t.substr(0, close + 1));
}

// The department chosen on the department page as a label: "[ PABX ]\[ a ]\<"
// gives "[ a ]", the root "[ PABX ]\<" gives "[ PABX ]".
std::string Chosen_Department_Label(std::string_view report_scope) {
  return Remove_Every(Shown_Report_Title(report_scope), "\\<");
}

// The chosen department's full path, without its "\<".
std::string Chosen_Department_Path(std::string_view report_scope) {
  std::string_view p = report_scope;
  if (p.ends_with("\\<")) p.remove_suffix(2);
  return std::string(p);
}

// Decides whether a choice sent in MENU may be reported on. The order matters: the whole-scope
// label also begins with "[", so it has to be settled before the department test, which would
// treat it as a path. A choice that fits none of the forms is refused.
bool Menu_Target_Allowed(const WebReportRequest& r, const std::string& choice) {
  // The whole-scope label reaches only the departments inside the session's
  // own scope, whatever that scope is.
  if (choice == kAllDepartmentLabel) return true;
  // The calls without a department lie outside every department scope.
  if (Is_No_Department_Label(choice)) return r.own_scope.empty() || r.own_scope == kWholeExchangeScope;
  if (choice.starts_with("<")) {
    // An extension only as the form offered it: one of the chosen
    // department's extensions.
    const std::string key = Extension_Key(choice);
    // The list also holds departments on some forms, so entries that do not begin with "<" are
    // passed over.
    for (const std::string& entry : r.List1)
      if (entry.starts_with("<") && Extension_Key(entry) == key) return true;
    return false;
  }
  // The label is first turned into its full path, since the scope is compared by path.
  if (choice.starts_with("[")) return Path_Within_Scope(Department_Full_Path(choice), r.own_scope);
  return false;
}

}  // namespace

// The value is picked out while still encoded and decoded afterwards. Trimming comes last, so
// blanks that were sent encoded at either end go too.
std::string WebReportRequest::Field(std::string_view name) const {
  return Trim_Blanks(http::Decode_Url_Text(http::Get_Request_Value(items, name)));
}

// A clock set on the request takes the place of the system's, which lets a caller fix the time of
// a run.
LocalDateTime WebReportRequest::Now() const { return clock ? clock->Now() : SystemClock().Now(); }

// Every family but "SUM" has its report group set from the target in Read_Web_Report_Criteria.
WebCriteriaOptions Web_Criteria_Options_Of(std::string_view family) {
  WebCriteriaOptions o;
  o.group_from_target = family != "SUM";
  return o;
}

// The doubled separators are replaced before the single ones, so a doubled key press counts once:
// "1--2-2024" becomes "1/2-2024", then "1/2/2024", and is padded to "01/02/2024". Starting with
// "-" would give "1//2/2024".
std::string Normalise_Web_Date(std::string_view typed) {
  std::string d = Remove_Every(typed, " ");
  for (const std::string_view piece : {"\\\\", "\\", "--", "-"}) d = Replaced(std::move(d), piece, "/");
  return Pad_Parts(std::move(d), "/");
}

// Works like the date, with ":" as the separator: "8..30" becomes "8:30" and then "08:30".
std::string Normalise_Web_Time(std::string_view typed) {
  std::string t = Remove_Every(typed, " ");
  for (const std::string_view piece : {";;", "..", "--", ";", ".", "-"}) t = Replaced(std::move(t), piece, ":");
  return Pad_Parts(std::move(t), ":");
}

// The date check, the session's remembered values and the criteria all take their dates from here,
// so they work on the same normalised text.
WebFormDates Web_Report_Dates(const WebReportRequest& request) {
  return {Normalise_Web_Date(request.Field("DATE1")), Normalise_Web_Time(request.Field("TIME1")),
          Normalise_Web_Date(request.Field("DATE2")), Normalise_Web_Time(request.Field("TIME2"))};
}

namespace {

// The shape is tested first because the indexes below run up to 9. Positions 2 and 5 are left out
// as the separators, and the digits are tested before the text is turned into a number.
bool Calendar_Date(const std::string& date) {
  if (!Web_Date_Shape(date)) return false;
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (date[i] < '0' || date[i] > '9') return false;
  return Valid_Date_Number(Date_Number(date));
}

}  // namespace

// Gives the first fault found, so a wrong start hides a wrong end. The order is tested last, as it
// needs two valid dates.
WebDateFault Check_Web_Form_Dates(const WebFormDates& dates) {
  if (!Calendar_Date(dates.date1)) return WebDateFault::Start;
  if (!Calendar_Date(dates.date2)) return WebDateFault::End;
  const auto start = std::make_pair(Date_Number(dates.date1), Time_Number(dates.time1));
  const auto end = std::make_pair(Date_Number(dates.date2), Time_Number(dates.time2));
  // Pairs compare the date first and the time only on equal dates: 18:00 on one day to 08:00 on
  // the next is in order, and so are two equal moments.
  return start > end ? WebDateFault::Order : WebDateFault::None;
}

// The language is the caller's choice, as the log takes the English text and the page the
// session's. No fault gives an empty text.
std::string Web_Date_Fault_Text(WebDateFault fault, bool english) {
  const std::string lead = english ? "Invalid date : " : "วันที่ไม่ถูกต้อง : ";
  switch (fault) {
    case WebDateFault::None:
      return {};
    case WebDateFault::Start:
      return lead + (english ? "Start" : "เริ่ม วันที่");
    case WebDateFault::End:
      return lead + (english ? "To" : "ถึง วันที่");
    case WebDateFault::Order:
      return lead + (english ? "Start is after To" : "เริ่ม วันที่ อยู่หลัง ถึง วันที่");
  }
  return {};
}

// A choice in MENU decides alone; the department chosen earlier counts only when MENU is empty.
// With neither, the report covers the session's own departments and there is nothing to refuse.
bool Web_Report_Target_Allowed(const WebReportRequest& request) {
  const std::string choice = request.Field("MENU");
  if (!choice.empty()) return Menu_Target_Allowed(request, choice);
  if (request.report_scope.empty()) return true;
  // Calls without a department need a session with the whole exchange as its scope, and an empty
  // own scope means just that.
  if (request.report_scope == kNoDepartmentScope)
    return request.own_scope.empty() || request.own_scope == kWholeExchangeScope;
  return Path_Within_Scope(Chosen_Department_Path(request.report_scope), request.own_scope);
}

std::optional<WebReportCriteria> Read_Web_Report_Criteria(const WebReportRequest& request,
                                                          const WebCriteriaOptions& options) {
  // Repeated here although the entry asks it too, so criteria cannot be made for a refused target
  // by calling this function directly.
  if (!Web_Report_Target_Allowed(request)) return std::nullopt;
  WebReportCriteria c;
  c.str_Web_Language = request.language == "Tha" ? "Thai" : "English";
  c.str_Web_Scope = request.own_scope.empty() ? std::string(kWholeExchangeScope) : request.own_scope;
  c.str_Web_Dial_Code = request.Field("CODE");
  c.str_Web_PABX_Code = request.Field("PABXCODE");

  // The choice is settled in steps: MENU first, then the calls without a department, then the
  // department chosen earlier.
  std::string choice = request.Field("MENU");
  if (choice.empty() && request.report_scope == kNoDepartmentScope)
    choice = No_Department_Label(c.str_Web_Language);
  if (choice.empty()) choice = Chosen_Department_Label(request.report_scope);
  // "[ All Department ]" sent as a choice means the same as no choice: the
  // departments of the session's own scope.
  if (choice.empty() || Trim_Blanks(choice) == kAllDepartmentLabel) {
    // The title takes the first place in the list and the departments follow it. Entries outside
    // the scope are dropped, so the list may end with the title alone.
    c.str_Web_Report_Title = std::string(kAllDepartmentLabel);
    c.str_Web_Select_List.Set(1, c.str_Web_Report_Title);
    // The departments of the session's own scope, never more.
    for (const std::string& entry : request.List1)
      if (Path_Within_Scope(entry, c.str_Web_Scope)) c.str_Web_Select_List.Append(entry);
  } else {
    // A single target fills both places: the first as the title, the second as the one item to
    // report on.
    c.str_Web_Report_Title = choice;
    c.str_Web_Select_List.Set(1, choice);
    c.str_Web_Select_List.Set(2, choice);
  }
  if (options.group_from_target) {
    const std::string& target = c.str_Web_Report_Title;
    // "[ All Department ]" gives "ALL", "< 1234 >" gives "EXT" and "[ a ]" gives "DEP". The
    // whole-scope label is compared first because it would otherwise count as a department.
    c.str_Web_Report_Group = target == kAllDepartmentLabel ? "ALL" : target.starts_with("<") ? "EXT" : "DEP";
  }

  const WebFormDates dates = Web_Report_Dates(request);
  c.str_Web_Start_Date = dates.date1;
  c.str_Web_Start_Time = dates.time1;
  c.str_Web_End_Date = dates.date2;
  c.str_Web_End_Time = dates.time2;
  // The form's fields count from 1 and the array from 0, so SUM1 goes to index 0.
  for (size_t n = 0; n < c.str_Web_Sum.size(); ++n) c.str_Web_Sum[n] = request.Field("SUM" + std::to_string(n + 1));
  return c;
}

// Derives the site values and the two heading lines, so title, codes, dates and times must be in
// the criteria before the call. A later change of the title needs another call to show in the
// heading.
void Set_Web_Report_Headings(WebReportCriteria& c) {
  // The last character of the code names the site. "ALL" ends in "L", which becomes "0" for every
  // site.
  c.str_Web_PABX = Right_Chars(c.str_Web_PABX_Code, 1);
  if (c.str_Web_PABX == "L") c.str_Web_PABX = "0";
  // Site 1's calls carry an empty [Space].
  c.str_Web_Space = c.str_Web_PABX == "1" ? std::string() : c.str_Web_PABX;
  if (c.Thai()) {
    c.str_Web_Heading_Item = "รายงาน :  " + c.str_Web_Report_Title + "  -->> Dial : " + c.str_Web_Dial_Code;
    c.str_Web_Heading_Period = "จาก วันที่  " + c.str_Web_Start_Date + "  เวลา  " + c.str_Web_Start_Time +
                               "  ถึง  " + c.str_Web_End_Date + "  เวลา  " + c.str_Web_End_Time;
  } else {
    // A department is named in English here; the title itself stays the
    // Thai path the calls are matched by.
    const std::string& title = c.str_Web_Report_Title;
    // The two whole-scope labels begin with "[" as well but are no department, so they are shown
    // as they stand.
    const bool department = title.starts_with("[") && title != kAllDepartmentLabel && title != kWholeExchangeScope;
    const std::string shown = department ? Web_Department_Names("English").Shown(title) : title;
    c.str_Web_Heading_Item = "Report :  " + shown + "  -->> Dial : " + c.str_Web_Dial_Code;
    c.str_Web_Heading_Period = "From  " + c.str_Web_Start_Date + "  Time  " + c.str_Web_Start_Time + "  To  " +
                               c.str_Web_End_Date + "  Time  " + c.str_Web_End_Time;
  }
}

std::optional<WebReportRequest> Web_Report_Request_Of(WebSessions& sessions, const WebPages& pages,
                                                      const WebReportCall& call) {
  const WebSession* session = sessions.Session(call.session_key);
  // Without a session there is no scope to check against, so no request is made.
  if (!session) return std::nullopt;
  WebReportRequest r;
  // Set before the rest because Field reads from the items, and MENU is asked for below.
  r.items = call.request.items;
  r.language = session->language;
  r.own_scope = sessions.Get_Session_Scope(call.session_key);
  r.report_scope = session->report_scope;
  r.List1 = call.List1;
  // The whole-scope label names the session's departments, also on a form
  // made for one department, whose list holds that department's extensions.
  if (r.Field("MENU") == kAllDepartmentLabel) {
    // Replaces the form's own list, which would otherwise leave extensions where the whole-scope
    // run looks for departments.
    r.List1 = Departments_For_Session(sessions, call.session_key);
  }
  r.title_thai = pages.str_Web_Title_Thai();
  r.title_english = pages.str_Web_Title_English();
  r.str_Web_Foot = pages.str_Web_Foot();
  return r;
}

// The returned entry keeps references to the sessions and pages and the bare clock pointer, so
// these must outlive it; the report and prepare functions are moved into it. A null clock means
// the system's time.
WebReportEntry Web_Report_Entry(WebSessions& sessions, WebPages& pages, WebReportPages& report_pages,
                                WebFamilyReport report, const Clock* clock, WebReportPrepare prepare) {
  return [&sessions, &pages, &report_pages, report = std::move(report), clock,
          prepare = std::move(prepare)](const WebReportCall& call) -> WebReportAnswer {
    std::optional<WebReportRequest> request = Web_Report_Request_Of(sessions, pages, call);
    if (!request) return pages.Show_Start_Page();
    request->clock = clock;
    // Comes before anything is stored, so a refused target does not become the session's last
    // choice.
    if (!Web_Report_Target_Allowed(*request)) return report_pages.Page_Department(call.session_key);
    const WebFormDates dates = Web_Report_Dates(*request);
    // Stored before the dates are checked, so the values are remembered even when the form is sent
    // back. The dates and times are kept in their normalised form.
    if (WebSession* session = sessions.Session(call.session_key)) {
      session->str_Web_Last_Choice = request->Field("MENU");
      session->str_Web_Last_Date1 = dates.date1;
      session->str_Web_Last_Time1 = dates.time1;
      session->str_Web_Last_Date2 = dates.date2;
      session->str_Web_Last_Time2 = dates.time2;
    }
    // Dates are checked before any month is looked for: a wrong one gets
    // the form again, saying which.
    if (const WebDateFault fault = Check_Web_Form_Dates(dates); fault != WebDateFault::None) {
      Diag_Log(DiagEvent::Web, "report form of slot " + std::to_string(call.request.slot) +
                                   " sent back: " + Web_Date_Fault_Text(fault, true));
      const std::string choice =
          request->report_scope.empty() ? std::string("ALL DEPARTMENT") : Chosen_Department_Label(request->report_scope);
      // The form gets the list it was sent with, not the request's, which may have been replaced
      // by the session's departments.
      return report_pages.Page_Report_Form(call.session_key, choice, call.List1,
                                           Web_Date_Fault_Text(fault, request->language == "Eng"));
    }
    // Runs during the request and before the move below, after which the local request must not be
    // used.
    if (prepare) prepare(*request);
    WebReportAnswer answer;
    // The report runs when build is called, not here. It is copied because the entry serves
    // further requests, while the request is moved in and belongs to this answer.
    answer.build = [report, request = std::move(*request)] { return report(request); };
    return answer;
  };
}

}  // namespace ovira
