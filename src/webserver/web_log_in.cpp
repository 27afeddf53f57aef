#include "webserver/web_log_in.h"

#include <sodium.h>

#include <charconv>
#include <span>

#include "platform/clock.h"
#include "shared/secrets.h"
#include "shared/settings_file.h"
#include "shared/text.h"
#include "shared/user_levels.h"
#include "webserver/http/request_grammar.h"

namespace ovira {

namespace {

// The text is a number, as a whole (sign, digits, a point and digits).
std::optional<double> Whole_Text_Number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A text that holds a log-in value: wiped before its memory is given back.
struct WipedText {
  std::string text;
  ~WipedText() {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
  }
};

}  // namespace

bool Web_Password_Mode() {
  const std::string status =
      Trim_Blanks(Read_Ini_String(Configuration_Ini(), "Systems", "str_Level_Login_Action_Status", ""));
  const std::optional<double> n = Whole_Text_Number(status);
  return n && *n == 0;
}

std::optional<WebAccount> Find_Level_Login_Web(std::string_view word) {
  if (word.empty()) return std::nullopt;
  UserLevelTableData table;
  // The server only reads: converting older clear words is the main
  // program's work.
  Load_User_Level_Table(table, ClearSecrets::Keep);
  std::vector<std::string> words;
  words.reserve(kUserLevels * kEntriesPerLevel);
  for (const auto& level : table.levels)
    for (const auto& e : level) words.push_back(e.user);
  const int found = Find_Password(words, word);
  if (found < 0) return std::nullopt;
  const int level = found / kEntriesPerLevel + 1;
  const int entry = found % kEntriesPerLevel + 1;
  const std::string& scope = table.at(level, entry).scope;
  return WebAccount{"Level" + std::to_string(level) + "/" + std::to_string(entry),
                    scope.empty() ? std::string(kWholeExchangeScope) : scope};
}

std::optional<WebAccount> Find_Web_Account(std::string_view login_value, bool password_mode) {
  if (password_mode) {
    const int n = Find_User_Password(login_value);
    if (n == 0) return std::nullopt;
    return WebAccount{"Account" + std::to_string(n), ""};
  }
  if (login_value.empty() || login_value.front() != '@') return std::nullopt;
  return Find_Level_Login_Web(login_value.substr(1));
}

WebLogInOutcome Web_Log_In(WebSessions& sessions, const std::vector<std::string>& items, bool english) {
  WebLogInOutcome out;
  auto value = [&items](size_t index) {
    return index < items.size() ? http::Decode_Url_Text(http::Get_Item_Value(items[index])) : std::string();
  };
  const WipedText login{value(2)};
  const WipedText password{value(3)};
  if (login.text != password.text) {
    out.answer = WebLogInOutcome::Answer::LogInPage;
    return out;
  }
  const bool password_mode = Web_Password_Mode();
  const std::optional<WebAccount> account = Find_Web_Account(login.text, password_mode);
  if (!account) return out;
  const std::string key = sessions.Make_Session_Key();
  const std::string activity = "ID " + account->label + " Login " + Program_Clock().Now().General();
  if (!sessions.Register_Login(key, english ? "Eng" : "Tha", account->label, activity, account->scope, password_mode)) {
    out.answer = WebLogInOutcome::Answer::LogInPage;
    return out;
  }
  out.answer = WebLogInOutcome::Answer::MainMenu;
  out.key = key;
  return out;
}

}  // namespace ovira
