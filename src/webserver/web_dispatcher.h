#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "webserver/http/request_framer.h"
#include "webserver/request_table.h"
#include "webserver/web_page_out.h"

namespace ovira {

// One request as a page handler sees it: the connection number and the
// items of its row (item 1 the command, then the raw form fields).
struct WebRequest {
  int slot = 0;
  const std::vector<std::string>& items;
  std::string_view peer = {};  // the browser's address, as text
};

// A page that waits for slow work which must not hold up the other
// connections: `work` runs on a worker thread and touches nothing but what
// it owns; `finish` then runs on the event loop and makes the page.
struct WebDeferred {
  enum class Lane {
    // A log-in's check: taken a step at a time (work is called until it
    // gives true), in turns fair by browser address.
    Check,
    // A report page: built whole by one of a few page builders.
    Page,
  };
  Lane lane = Lane::Check;
  std::function<bool()> work;
  std::function<WebPageBody()> finish;
  // Set when nobody waits for the page any more (its connection went, or
  // its session asked for another): work not begun is dropped, work under
  // way may stop early, and `finish` still runs.
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
};

// What goes back on the connection.
struct WebAnswer {
  enum class Kind {
    Page,         // `page` (or `page_file`) is sent with the page header; the connection stays open
    Icon,         // the server's icon file is sent, then the connection closes
    MissingFile,  // no answer; the connection closes
    Deferred,     // `deferred` makes the page; the connection waits for it
  };
  Kind kind = Kind::Page;
  std::string page;
  WebDeferred deferred;
  // A page too large to keep in memory, in place of `page`.
  std::optional<SendFile> page_file;
};

// Decides which page answers each request. The pages register here by
// command; the welcome page, the start page and the main menu are hooks the
// page units set. A request that nothing answers never leaves the browser
// waiting: it gets the main menu when it carries the key of a live session,
// otherwise the start page.
class WebDispatcher {
 public:
  // The page for a request, or nothing when the handler does not answer it
  // (an unknown menu choice, say).
  using Handler = std::function<std::optional<WebPageBody>(const WebRequest&)>;
  // A handler whose page may wait for slow work.
  using DeferringHandler = std::function<std::variant<WebPageBody, WebDeferred>(const WebRequest&)>;
  using PageHook = std::function<std::string(int slot)>;
  using MenuHook = std::function<std::string(int slot, const std::string& session_key)>;
  using SessionCheck = std::function<bool(const std::string& session_key)>;

  // Until the pages register, the start page and the welcome page are a
  // small page of their own, the main menu is the start page, and no key
  // names a live session.
  WebDispatcher();
  WebDispatcher(const WebDispatcher&) = delete;
  WebDispatcher& operator=(const WebDispatcher&) = delete;

  void Register(std::string command, Handler handler);
  void Register_Deferring(std::string command, DeferringHandler handler);
  void Set_Welcome_Page(PageHook hook) { welcome_ = std::move(hook); }
  void Set_Start_Page(PageHook hook) { start_ = std::move(hook); }
  void Set_Main_Menu(MenuHook hook) { main_menu_ = std::move(hook); }
  void Set_Session_Check(SessionCheck check) { session_check_ = std::move(check); }

  // The answer to one whole request on connection `slot`; the request's
  // items replace the slot's row of `table` (log-in values masked once the
  // log-in has been handled). Slow work is done before this returns. A page
  // too large to keep in memory comes as `page_file`.
  WebAnswer Answer(int slot, const http::FramedRequest& request, bool show_icon, RequestTable& table,
                   std::string_view peer = {}) const;
  // The same, except that a page waiting for slow work comes back as
  // Kind::Deferred for the caller to run.
  WebAnswer Answer_Or_Defer(int slot, const http::FramedRequest& request, bool show_icon, RequestTable& table,
                            std::string_view peer) const;
  // The start page for `slot`: the answer to a request that is not served
  // and to a connection whose bytes cannot be read as requests.
  std::string Start_Page(int slot) const { return start_(slot); }

 private:
  std::string Unanswered(int slot, const std::vector<std::string>& items) const;

  std::map<std::string, Handler, std::less<>> handlers_;
  std::map<std::string, DeferringHandler, std::less<>> deferring_;
  PageHook welcome_;
  PageHook start_;
  MenuHook main_menu_;
  SessionCheck session_check_;
};

// The small page that stands in for the start and welcome pages until the
// page units provide theirs.
std::string Placeholder_Start_Page();

}  // namespace ovira
