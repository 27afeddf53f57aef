#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webserver/web_dispatcher.h"
#include "webserver/web_pages.h"
#include "webserver/web_report_pages.h"
#include "webserver/web_sessions.h"

namespace ovira {

// What the report of a family is given when its form is submitted.
struct WebReportCall {
  const WebRequest& request;  // the form's fields, read by name
  const std::string& session_key;
  // The selection list made for this request from this session alone: the
  // extensions of the session's chosen department, or its departments when
  // it has chosen none (its report scope is empty).
  const std::vector<std::string>& List1;
};
// Builds the report page. A failure may throw: the browser then gets the
// start page.
using WebReportEntry = std::function<WebPageBody(const WebReportCall&)>;

// Carries a logged-on browser from the main menu's report choice through the
// department page and the report form to the report of its family. Nothing
// here is kept between requests: each request makes its own selection list
// for its own session.
class WebReportDispatch {
 public:
  WebReportDispatch(WebPages& pages, WebSessions& sessions, const std::string& vat);

  // The report of a family ("SUM", "BIL", "ANA", "TRA"). Until a family's
  // report is set, its form answers with the session's main menu, as does a
  // session whose family is none of the four.
  void Set_Report_Entry(std::string_view family, WebReportEntry entry);

  // A report entry of the main menu: the department page.
  std::string Report_Menu_Choice(const std::string& key);
  // The department page's form: "Back" gives the main menu; a department of
  // the session's own scope, or "ALL DEPARTMENT", the report form; anything
  // else the department page again. Nothing when the request could not be
  // answered (the caller sends the start page).
  std::optional<WebPageBody> CMD_SUMMARY(const WebRequest& request, const std::string& key,
                                         const std::string& choice);
  // The report form: "Back" gives the department page, anything else the
  // report of the session's family.
  std::optional<WebPageBody> CMD_SUMMARY_SUB(const WebRequest& request, const std::string& key);

  // Serves CMD_SUMMARY and CMD_SUMMARY_SUB behind the session gate, which
  // gives the request's live session key or nothing; a request the gate
  // refuses or that could not be answered gets the start page.
  void Register(WebDispatcher& dispatcher, std::function<std::optional<std::string>(const WebRequest&)> gate,
                std::function<std::string()> start_page);

  WebReportPages& Pages() { return report_pages_; }

 private:
  std::optional<WebPageBody> Answered(WebPageBody page) const;

  WebPages& pages_;
  WebSessions& sessions_;
  WebReportPages report_pages_;
  std::map<std::string, WebReportEntry, std::less<>> entries_;
};

}  // namespace ovira
