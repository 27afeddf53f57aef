#include "webserver/web_dispatcher.h"

#include <utility>

#include "webserver/http/request_grammar.h"

namespace ovira {

std::string Placeholder_Start_Page() {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"UTF-8\"><title>OviraWS</title></head>\n"
         "<body><h3>OviraWS</h3><p><a href=\"/\">Start</a></p></body></html>\n";
}

WebDispatcher::WebDispatcher()
    : welcome_([](int) { return Placeholder_Start_Page(); }),
      start_([](int) { return Placeholder_Start_Page(); }),
      main_menu_([this](int slot, const std::string&) { return start_(slot); }),
      session_check_([](const std::string&) { return false; }) {
  // These commands always lead back to the start page, session or not.
  for (const char* command : {"CMD_PAGE", "CMD_ERROR", ""})
    Register(command, [this](const WebRequest& r) { return std::optional<std::string>(start_(r.slot)); });
}

void WebDispatcher::Register(std::string command, Handler handler) {
  handlers_[std::move(command)] = std::move(handler);
}

WebAnswer WebDispatcher::Answer(int slot, const http::FramedRequest& request, bool show_icon,
                                RequestTable& table) const {
  const http::RoutedRequest routed = http::Route_Request(request.head, request.body, show_icon);
  switch (routed.route) {
    case http::RequestRoute::StartPage:
      return {WebAnswer::Kind::Page, start_(slot)};
    case http::RequestRoute::Welcome:
      return {WebAnswer::Kind::Page, welcome_(slot)};
    case http::RequestRoute::Icon:
      return {WebAnswer::Kind::Icon, {}};
    case http::RequestRoute::MissingFile:
      return {WebAnswer::Kind::MissingFile, {}};
    case http::RequestRoute::Command:
      break;
  }
  // A slot outside the table keeps no row; its request is still answered
  // from its own items.
  const std::vector<std::string> items = http::Split_Request_Items(routed.command_text);
  table.Set_Row(slot, items);
  const std::string command = items.empty() ? std::string() : items.front();
  std::optional<std::string> page;
  if (const auto h = handlers_.find(command); h != handlers_.end()) page = h->second(WebRequest{slot, items});
  if (command == "CMD_LOGIN" || command == "CMD_LOGIN_ENG") table.Mask_Log_In(slot);
  if (!page) page = Unanswered(slot, items);
  return {WebAnswer::Kind::Page, std::move(*page)};
}

std::string WebDispatcher::Unanswered(int slot, const std::vector<std::string>& items) const {
  const std::string key = http::Decode_Url_Text(http::Get_Request_Value(items, "LOGINUSER"));
  if (!key.empty() && session_check_(key)) return main_menu_(slot, key);
  return start_(slot);
}

}  // namespace ovira
