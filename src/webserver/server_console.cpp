/*
 * Carries out what the server window's controls ask for and keeps the request text it shows. An
 * option change goes to the running server first and then to its stored key, and the captions and
 * defaults are read back from the server's current state. Both hidden labels add to one click
 * count, which a completed view change sets back to 0. ReceivedLog stands apart from the console
 * and keeps running line and character totals, so dropping old requests needs no recount.
 */
#include "webserver/server_console.h"

#include <algorithm>
#include <cctype>

#include "platform/diag_log.h"
#include "shared/settings_table.h"
#include "shared/status_keys.h"
#include "shared/text.h"
#include "shared/web_server_settings.h"
#include "webserver/http/response_writer.h"
#include "webserver/web_pages.h"
#include "webserver/web_report_server.h"

namespace ovira {

namespace {

void Save_Web_Key(const char* key, const std::string& text) {
  // A key the settings group does not list is passed over without a write.
  if (const SettingKey* row = Web_Server_Group().Find("Systems", key)) Save_Setting(*row, text);
}

bool All_Digits(std::string_view text) {
  // An empty text is refused here because std::stoi would throw on it. The unsigned char parameter
  // matters, as isdigit is undefined for negative values.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Pairs the settings member with its stored key, so reading and writing a switch cannot pick
// different options.
struct SwitchKey {
  std::string WebServerSettings::*value;
  const char* key;
};

SwitchKey Key_Of(ServerConsole::Switch which) {
  switch (which) {
    case ServerConsole::Switch::Transfer:
      return {&WebServerSettings::OviraWSXFerShow, "OviraWSXFerShow"};
    case ServerConsole::Switch::Authorize:
      return {&WebServerSettings::OviraWSAuthorizeShow, "OviraWSAuthorizeShow"};
    case ServerConsole::Switch::Department:
      return {&WebServerSettings::OviraWSDepShow, "OviraWSDepShow"};
    case ServerConsole::Switch::Icon:
      break;
  }
  return {&WebServerSettings::str_Show_Web_Icon, "strShowWebIcon"};
}

}  // namespace

void ReceivedLog::Add(const QString& request) {
  Entry e{request.size() > kShownChars ? request.left(kShownChars) + "..." : request, 0};
  // A request without a line break counts as one line.
  e.lines = static_cast<int>(e.text.count('\n')) + 1;
  lines_ += e.lines;
  chars_ += e.text.size() + 1;
  entries_.push_back(std::move(e));
  // The newest request stays even when it breaks a limit alone: 4,096 line breaks plus "..." count
  // as 4,097 lines, so everything older goes and this entry remains.
  while (entries_.size() > 1 && (lines_ > kLines || chars_ > kChars)) {
    lines_ -= entries_.front().lines;
    chars_ -= entries_.front().text.size() + 1;
    entries_.pop_front();
  }
}

void ReceivedLog::Clear() {
  entries_.clear();
  lines_ = 0;
  chars_ = 0;
}

QString ReceivedLog::Text() const {
  QString out;
  out.reserve(chars_);
  for (const Entry& e : entries_) {
    if (!out.isEmpty()) out += '\n';
    out += e.text;
  }
  return out;
}

ServerConsole::ServerConsole(WebReportServer& server) : server_(server) {}

bool ServerConsole::Switch_On(Switch which) const {
  const std::string& value = server_.Settings().*Key_Of(which).value;
  // The icon is on only for exactly "1"; the other switches go through Web_Switch_Flag.
  return which == Switch::Icon ? value == "1" : Web_Switch_Flag(value) == 1;
}

void ServerConsole::Set_Switch(Switch which, bool ticked) {
  const SwitchKey k = Key_Of(which);
  const std::string value = ticked ? "1" : "0";
  // The dot in k.value binds tighter than .*, so this assigns to the member that k.value points
  // to.
  server_.Live_Settings().*k.value = value;
  if (which == Switch::Icon) server_.Server().Set_Show_Icon(ticked);
  Save_Web_Key(k.key, value);
}

std::optional<std::string> ServerConsole::Set_Logout_Time(const std::string& answer) {
  if (answer.empty()) return std::nullopt;
  // The clamped number drives the running server, while the key below keeps the answer as typed.
  const long long ticks = std::clamp<long long>(Val_Whole(answer), 1, kMaxAutoLogoutTicks);
  server_.Live_Settings().int_Auto_Logout_Ticks = std::to_string(ticks);
  server_.Sessions().Set_Lifetime(ticks);
  Save_Web_Key("OviraWSTimeAutoLogout", answer);
  return Logout_Caption();
}

std::string ServerConsole::Logout_Caption() const {
  // One tick is shown as 5 seconds, so a lifetime of 12 gives "Logout - 60 Sec."
  return "Logout - " + std::to_string(server_.Sessions().Lifetime() * 5) + " Sec.";
}

std::string ServerConsole::Logout_Default() const { return std::to_string(server_.Sessions().Lifetime()); }

std::optional<std::string> ServerConsole::Set_Language_Mode(const std::string& answer) {
  if (Trim_Blanks(answer).empty()) return std::nullopt;
  const double value = Val_Number(answer);
  if (value < 0 || value > 2) return std::nullopt;
  // The mode is stored as a whole number because Language_Caption compares it with exactly "1" and
  // "2".
  const std::string mode = std::to_string(Val_Whole(answer));
  server_.Live_Settings().str_Web_Language_Mode = mode;
  Save_Web_Key("OviraWSSystemLanguage", mode);
  return Language_Caption(mode);
}

std::string ServerConsole::Language_Caption(std::string_view mode) {
  if (mode == "1") return "Language : Thai";
  if (mode == "2") return "Language : English";
  return "Language : Tha/Eng";
}

std::string ServerConsole::Language_Default() const { return server_.Settings().str_Web_Language_Mode; }

std::string ServerConsole::Commit_Refresh(const std::string& typed) {
  // The period goes into every monitor page as it stands, so only a plain
  // whole number in range is kept.
  std::string text = Remove_Every(typed, " ");
  // The order matters: digits and length are tested before std::stoi, which therefore cannot
  // throw. "4 5" arrives here as "45" and stays, while "19", "301" and "abc" become "60".
  if (!All_Digits(text) || text.size() > 3 || std::stoi(text) < 20 || std::stoi(text) > 300) text = "60";
  server_.Live_Settings().str_Monitor_Refresh_Seconds = text;
  Save_Web_Key("OviraWSTimeRefreshMonitorPage", text);
  return text;
}

std::string ServerConsole::Refresh_Text() const { return server_.Settings().str_Monitor_Refresh_Seconds; }

ServerConsole::View ServerConsole::Click_More(bool full_view) {
  ++clicks_;
  // Narrowing also clears the count, so opening the full view again takes five new clicks.
  if (full_view) {
    clicks_ = 0;
    return View::Narrow;
  }
  if (clicks_ < kClicksToAct) return View::Unchanged;
  clicks_ = 0;
  return View::Full;
}

bool ServerConsole::Click_Close() {
  ++clicks_;
  if (clicks_ < kClicksToAct) return false;
  // The restart mark is stored before the signal goes out, so it is already on record when the
  // receivers act on the end.
  Save_Setting(Run_State_Row("Systems", "OviraWSReboot"), "1");
  Diag_Log(DiagEvent::Web, "the web report server ends from its window and asks to be started again");
  emit server_.End_Program();
  return true;
}

void ServerConsole::Hide() { server_.Hide_Window(); }

void ServerConsole::Close_All_Connections() { server_.Server().Close_All_Connections(); }

std::string ServerConsole::Test_Header(size_t body_bytes) {
  return http::Page_Header(body_bytes, Web_Now(), http::AfterAnswer::KeepOpen);
}

bool ServerConsole::Send_Test(const std::string& slot_text, const std::string& head, const std::string& body) {
  const std::string slot = Trim_Blanks(slot_text);
  // The tests run left to right, so std::stoi sees only one to four digits and cannot overflow; a
  // refused text sends nothing.
  const bool sent = All_Digits(slot) && slot.size() <= 4 && server_.Server().Send_Raw(std::stoi(slot), head + body);
  if (!sent) Diag_Log(DiagEvent::Web, "the test answer could not be sent on connection \"" + slot + "\"");
  return sent;
}

std::string ServerConsole::Send_Failed_Text(const std::string& slot_text) {
  return "Sorry, Can not send data on channel : " + slot_text + "  please try again...  ";
}

}  // namespace ovira
