/*
 * Turns one framed browser request into a WebAnswer. Answer_Or_Defer routes it, puts a command's
 * items in the connection's row of the RequestTable, looks the command up in two handler maps and
 * turns to Unanswered when no page comes of it. Answer wraps that call and runs deferred work to
 * its end on the calling thread. Handlers and hooks are plain members without a lock, so set them
 * before another thread asks for answers.
 */
#include "webserver/web_dispatcher.h"

#include <utility>

#include "webserver/http/request_grammar.h"

namespace ovira {

std::string Placeholder_Start_Page() {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"UTF-8\"><title>OviraWS</title></head>\n"
         "<body><h3>OviraWS</h3><p><a href=\"/\">Start</a></p></body></html>\n";
}

// The lambdas read start_ through this at each call, so a hook given later to Set_Start_Page also
// serves the default main menu and the commands registered here. They hold this object's address.
WebDispatcher::WebDispatcher()
    : welcome_([](int) { return Placeholder_Start_Page(); }),
      start_([](int) { return Placeholder_Start_Page(); }),
      main_menu_([this](int slot, const std::string&) { return start_(slot); }),
      session_check_([](const std::string&) { return false; }) {
  // These commands always lead back to the start page, session or not.
  for (const char* command : {"CMD_PAGE", "CMD_ERROR", ""})
    Register(command, [this](const WebRequest& r) { return std::optional<WebPageBody>(start_(r.slot)); });
}

// A command sits in one map at most, so the last registration of either sort wins. The erase comes
// first because the next line moves the name away.
void WebDispatcher::Register(std::string command, Handler handler) {
  deferring_.erase(command);
  handlers_[std::move(command)] = std::move(handler);
}

void WebDispatcher::Register_Deferring(std::string command, DeferringHandler handler) {
  handlers_.erase(command);
  deferring_[std::move(command)] = std::move(handler);
}

WebAnswer WebDispatcher::Answer(int slot, const http::FramedRequest& request, bool show_icon, RequestTable& table,
                                std::string_view peer) const {
  WebAnswer answer = Answer_Or_Defer(slot, request, show_icon, table, peer);
  if (answer.kind == WebAnswer::Kind::Deferred) {
    while (!answer.deferred.work()) {
    }
    WebPageBody page = answer.deferred.finish();
    answer.page = std::move(page.text);
    answer.page_file = std::move(page.file);
    answer.kind = WebAnswer::Kind::Page;
    answer.deferred = {};
  }
  return answer;
}

WebAnswer WebDispatcher::Answer_Or_Defer(int slot, const http::FramedRequest& request, bool show_icon,
                                         RequestTable& table, std::string_view peer) const {
  const http::RoutedRequest routed = http::Route_Request(request.head, request.body, show_icon);
  switch (routed.route) {
    case http::RequestRoute::StartPage:
      return {WebAnswer::Kind::Page, start_(slot), {}, {}};
    case http::RequestRoute::Welcome:
      return {WebAnswer::Kind::Page, welcome_(slot), {}, {}};
    case http::RequestRoute::Icon:
      return {WebAnswer::Kind::Icon, {}, {}, {}};
    case http::RequestRoute::MissingFile:
      return {WebAnswer::Kind::MissingFile, {}, {}, {}};
    case http::RequestRoute::Command:
      break;
  }
  // A slot outside the table keeps no row; its request is still answered
  // from its own items.
  const std::vector<std::string> items = http::Split_Request_Items(routed.command_text);
  table.Set_Row(slot, items);
  const std::string command = items.empty() ? std::string() : items.front();
  std::optional<WebPageBody> page;
  // r refers to the local items, so a deferring handler must copy what its work and finish need:
  // the vector is gone once this method returns.
  const WebRequest r{slot, items, peer};
  if (const auto h = handlers_.find(command); h != handlers_.end()) {
    page = h->second(r);
  } else if (const auto d = deferring_.find(command); d != deferring_.end()) {
    std::variant<WebPageBody, WebDeferred> got = d->second(r);
    if (auto* later = std::get_if<WebDeferred>(&got)) {
      // This path returns before the masking further down and so needs its own call; otherwise the
      // row would keep the typed values while the check waits.
      if (command == "CMD_LOGIN" || command == "CMD_LOGIN_ENG") table.Mask_Log_In(slot);
      return {WebAnswer::Kind::Deferred, {}, std::move(*later), {}};
    }
    page = std::move(std::get<WebPageBody>(got));
  }
  if (command == "CMD_LOGIN" || command == "CMD_LOGIN_ENG") table.Mask_Log_In(slot);
  if (!page) page = Unanswered(slot, items);
  return {WebAnswer::Kind::Page, std::move(page->text), {}, std::move(page->file)};
}

std::string WebDispatcher::Unanswered(int slot, const std::vector<std::string>& items) const {
  const std::string key = http::Decode_Url_Text(http::Get_Request_Value(items, "LOGINUSER"));
  if (!key.empty() && session_check_(key)) return main_menu_(slot, key);
  return start_(slot);
}

}  // namespace ovira
