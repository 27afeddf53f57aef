#pragma once
#include <atomic>
#include <functional>
#include <memory>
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
// What the report of a family answers: a page at once (a form sent back,
// say), or the work that builds the page. `build` runs on a page builder
// thread and touches only what it owns (its copy of the request, its own
// connections to the month files); it gives nothing when the request's
// target is refused (the browser gets the department page), and a failure
// may throw (the browser gets the start page).
struct WebReportAnswer {
  WebReportAnswer() = default;
  WebReportAnswer(WebPageBody p) : page(std::move(p)) {}          // NOLINT: a page converts on purpose
  WebReportAnswer(std::string p) : page(std::move(p)) {}          // NOLINT
  WebReportAnswer(const char* p) : page(p) {}                     // NOLINT
  WebPageBody page;
  std::function<std::optional<WebPageBody>()> build;
};
// A failure on the event loop may throw too: the browser then gets the
// start page.
using WebReportEntry = std::function<WebReportAnswer(const WebReportCall&)>;

// Carries a logged-on browser from the main menu's report choice through the
// department page and the report form to the report of its family. Nothing
// here is kept between requests (each request makes its own selection list
// for its own session) but the page each session has being built: a
// session has one at most, and a new report request of the session stops
// the one before, whose browser gets the main menu and whose page file goes.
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
  std::optional<WebReportAnswer> CMD_SUMMARY_SUB(const WebRequest& request, const std::string& key);

  // Serves CMD_SUMMARY and CMD_SUMMARY_SUB behind the session gate, which
  // gives the request's live session key or nothing; a request the gate
  // refuses or that could not be answered gets the start page. A report
  // page is built off the event loop.
  void Register(WebDispatcher& dispatcher, std::function<std::optional<std::string>(const WebRequest&)> gate,
                std::function<std::string()> start_page);

  WebReportPages& Pages() { return report_pages_; }
  // The sessions with a page being built.
  size_t Pages_Being_Built() const { return building_.size(); }
  // A test's hold on the page builders: each page's build calls `gate`
  // first, on whatever thread builds it. Set before the pages are asked.
  void Set_Build_Gate(std::function<void()> gate) { build_gate_ = std::move(gate); }

 private:
  std::optional<WebPageBody> Answered(WebPageBody page) const;
  // The deferred page of a session's report, built by `build`.
  WebDeferred Page_Job(const std::string& key, std::function<std::optional<WebPageBody>()> build,
                       std::function<std::string()> start_page);

  WebPages& pages_;
  WebSessions& sessions_;
  WebReportPages report_pages_;
  std::map<std::string, WebReportEntry, std::less<>> entries_;
  // The stop flag of each session's page being built, by session key.
  std::map<std::string, std::shared_ptr<std::atomic<bool>>> building_;
  std::function<void()> build_gate_;
};

}  // namespace ovira
