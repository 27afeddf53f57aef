/*
 * Answers the department form (CMD_SUMMARY) and the report form (CMD_SUMMARY_SUB) of a logged-on
 * session. Handlers return nothing when they cannot answer, and the registered wrappers turn that
 * into the start page. A report entry gives either a page at once or a build, which Page_Job
 * splits into work for a builder thread and a finish step that picks the page to send. The map of
 * running builds has no lock, so the work part must not touch it.
 */
#include "webserver/web_report_dispatch.h"

#include <exception>
#include <utility>

#include "platform/diag_log.h"
#include "shared/text.h"
#include "webserver/http/request_grammar.h"
#include "webserver/web_directory.h"

namespace ovira {

namespace {

constexpr std::string_view kAllDepartments = "ALL DEPARTMENT";

// The form's "Button" field as pressed: decoded and trimmed.
std::string Pressed_Button(const WebRequest& request) {
  // Decoding comes first, because the blanks that pad a button's label arrive encoded and could
  // not be trimmed before.
  return Trim_Blanks(http::Decode_Url_Text(http::Get_Request_Value(request.items, "Button")));
}

// A handler stopped by a failure gives nothing, so the start page is sent.
template <typename F>
auto Guarded(std::string_view command, F&& handle) -> decltype(handle()) {
  // The nothing returned on failure fits either handler's optional type. Only exceptions derived
  // from std::exception are caught.
  try {
    return handle();
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Web, std::string(command) + " could not be answered: " + e.what());
    return std::nullopt;
  }
}

}  // namespace

WebReportDispatch::WebReportDispatch(WebPages& pages, WebSessions& sessions, const std::string& vat)
    : pages_(pages), sessions_(sessions), report_pages_(pages, sessions, vat) {}

// A second entry for a family replaces the first. The name is stored as given but looked up in
// upper case, so it must be passed in upper case.
void WebReportDispatch::Set_Report_Entry(std::string_view family, WebReportEntry entry) {
  entries_.insert_or_assign(std::string(family), std::move(entry));
}

// The page builders return an empty text when the key names no session, so an empty page counts as
// no answer.
std::optional<WebPageBody> WebReportDispatch::Answered(WebPageBody page) const {
  if (page.Empty()) return std::nullopt;
  return page;
}

std::string WebReportDispatch::Report_Menu_Choice(const std::string& key) { return report_pages_.Page_Department(key); }

std::optional<WebPageBody> WebReportDispatch::CMD_SUMMARY(const WebRequest& request, const std::string& key,
                                                          const std::string& choice) {
  return Guarded("CMD_SUMMARY", [&]() -> std::optional<WebPageBody> {
    if (Pressed_Button(request) == "Back") return Answered(pages_.Page_Main_Menu(key));
    // An empty choice, or any text of another shape, skips the lookup and gets the department
    // page.
    if (choice.starts_with("[") || choice == kAllDepartments) {
      // A department is taken only from the session's own list; any other
      // path gets the department page, and the session's report scope
      // stays as it was.
      std::vector<std::string> List1;
      if (Get_Department_Tree(sessions_, key, choice, List1))
        return Answered(report_pages_.Page_Report_Form(key, choice, List1));
    }
    return Answered(report_pages_.Page_Department(key));
  });
}

std::optional<WebReportAnswer> WebReportDispatch::CMD_SUMMARY_SUB(const WebRequest& request,
                                                                  const std::string& key) {
  return Guarded("CMD_SUMMARY_SUB", [&]() -> std::optional<WebReportAnswer> {
    auto at_once = [this](WebPageBody page) -> std::optional<WebReportAnswer> {
      std::optional<WebPageBody> answered = Answered(std::move(page));
      if (!answered) return std::nullopt;
      return WebReportAnswer(std::move(*answered));
    };
    if (Pressed_Button(request) == "Back") return at_once(report_pages_.Page_Department(key));
    const WebSession* session = sessions_.Session(key);
    if (!session) return std::nullopt;
    // The family is compared in upper case, so a session holding "sum" still finds the "SUM"
    // entry.
    const std::string family = Upper_Ascii(session->family);
    const auto entry = entries_.find(family);
    if (!Is_Report_Family(family) || entry == entries_.end()) return at_once(pages_.Page_Main_Menu(key));
    const std::vector<std::string> List1 = Report_List_For_Session(sessions_, key);
    // The call holds references to the request, the key and this local list, so a build that runs
    // later must have copied what it needs.
    WebReportAnswer answer = entry->second(WebReportCall{request, key, List1});
    if (answer.build) return answer;
    return at_once(std::move(answer.page));
  });
}

WebDeferred WebReportDispatch::Page_Job(const std::string& key, std::function<std::optional<WebPageBody>()> build,
                                        std::function<std::string()> start_page) {
  struct Built {
    std::optional<WebPageBody> page;
    std::string failure;
  };
  // Shared by both steps: the work fills it on the builder thread, and finish reads it afterwards.
  auto built = std::make_shared<Built>();
  WebDeferred later;
  later.lane = WebDeferred::Lane::Page;
  // The page the session asked for last is the one it waits for.
  if (const auto before = building_.find(key); before != building_.end()) before->second->store(true);
  building_[key] = later.stop;
  later.work = [built, build = std::move(build), gate = build_gate_]() mutable {
    if (gate) gate();
    try {
      built->page = build();
    } catch (const std::exception& e) {
      built->page.reset();
      built->failure = e.what();
    }
    // What the build held goes on its own thread.
    build = nullptr;
    return true;
  };
  later.finish = [this, built, key, stop = later.stop, start_page = std::move(start_page)]() -> WebPageBody {
    // Erased only while the entry is still this job's own. If the session asked for A and then B,
    // A's finish finds B's flag and leaves it, so a third request can still stop B.
    if (const auto it = building_.find(key); it != building_.end() && it->second == stop) building_.erase(it);
    // Tested before the failure, so whatever a stopped build threw is not logged as an error.
    if (stop->load()) {
      // Asked for another page, or nobody waits: the page file goes now.
      built->page.reset();
      std::string menu = pages_.Page_Main_Menu(key);
      return menu.empty() ? start_page() : menu;
    }
    if (!built->failure.empty()) {
      Diag_Log(DiagEvent::Web, "CMD_SUMMARY_SUB could not be answered: " + built->failure);
      return start_page();
    }
    if (!built->page) {
      std::string departments = report_pages_.Page_Department(key);
      return departments.empty() ? start_page() : departments;
    }
    if (built->page->Empty()) return start_page();
    return std::move(*built->page);
  };
  return later;
}

void WebReportDispatch::Register(WebDispatcher& dispatcher,
                                 std::function<std::optional<std::string>(const WebRequest&)> gate,
                                 std::function<std::string()> start_page) {
  // The handlers keep this object's address, so it must outlive the dispatcher's use of them.
  dispatcher.Register("CMD_SUMMARY", [this, gate, start_page](const WebRequest& r) -> std::optional<WebPageBody> {
    const std::optional<std::string> key = gate(r);
    if (!key) return start_page();
    // Item 4 is the department list's choice, or the button's text when no
    // entry was chosen.
    const std::string choice =
        r.items.size() > 3 ? Trim_Blanks(http::Decode_Url_Text(http::Get_Item_Value(r.items[3]))) : std::string();
    std::optional<WebPageBody> page = CMD_SUMMARY(r, *key, choice);
    if (!page) return start_page();
    return page;
  });
  dispatcher.Register_Deferring(
      "CMD_SUMMARY_SUB", [this, gate, start_page](const WebRequest& r) -> std::variant<WebPageBody, WebDeferred> {
        const std::optional<std::string> key = gate(r);
        if (!key) return WebPageBody(start_page());
        std::optional<WebReportAnswer> answer = CMD_SUMMARY_SUB(r, *key);
        if (!answer) return WebPageBody(start_page());
        // A page given at once never reaches Page_Job, so "Back" does not stop a build already
        // running for the session.
        if (!answer->build) return std::move(answer->page);
        return Page_Job(*key, std::move(answer->build), start_page);
      });
}

}  // namespace ovira
