#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webserver/web_sessions.h"

namespace ovira {

// The account a log-in value opens, as people see it named, and its
// department path (empty: the whole exchange).
struct WebAccount {
  std::string label;  // Web_Account_Label: "Account<n>" or "Level<l>/<k>"
  std::string scope;
};

// [Systems] str_Level_Login_Action_Status, trimmed, is a number equal to 0:
// browsers log in with one of the eight user passwords. Anything else (also
// empty or not a number) means log-in by "@" and a level entry's word.
bool Web_Password_Mode();

// Level mode: the first entry, level 1..8 then entry 1..99, whose stored
// word (hashed, or an older clear word) the word matches; its path is
// "[ PABX ]" when the entry names none. Nothing for an empty word.
std::optional<WebAccount> Find_Level_Login_Web(std::string_view word);

// The account the log-in value opens in the mode in force, if any.
std::optional<WebAccount> Find_Web_Account(std::string_view login_value, bool password_mode);

// How a log-in request is answered.
struct WebLogInOutcome {
  enum class Answer {
    LogInPage,  // the log-in page of the form's language again
    StartPage,  // nothing matched
    MainMenu,   // a session was made: the main menu for `key`
  };
  Answer answer = Answer::StartPage;
  std::string key;
};

// Judges a log-in form (items 3 and 4 are LOGIN and PASSWORD; both must
// carry the same text) and makes the session. The values are looked at
// here only: never kept, logged or shown, and wiped from memory after use.
WebLogInOutcome Web_Log_In(WebSessions& sessions, const std::vector<std::string>& items, bool english);

}  // namespace ovira
