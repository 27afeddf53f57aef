/*
 * Checks a typed log-in value against the stored words, opens a session for the account it
 * matches, and limits failed tries by browser address. Begin_Web_Log_In settles the cases that
 * need no check or hands back a WebLogInCheck; once Verify, or repeated Verify_Step calls, have
 * finished, End_Web_Log_In turns its account into a session. LogInFailures stands apart: its
 * caller brackets a check with Begin_Check and End_Check. Its map has no lock and only the lock
 * flag is atomic, so calls on it must not overlap.
 */
#include "webserver/web_log_in.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <memory>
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
  // from_chars takes a minus sign but no plus, so the plus is removed here. The fixed format stops
  // at an exponent: "1e3" leaves "e3" unread and is refused, while "+0" and "0.00" both give 0.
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

namespace {

WebAccount Level_Account(const UserLevelTableData& table, int level, int entry) {
  const std::string& scope = table.at(level, entry).scope;
  return WebAccount{"Level" + std::to_string(level) + "/" + std::to_string(entry),
                    scope.empty() ? std::string(kWholeExchangeScope) : scope};
}

}  // namespace

std::optional<WebAccount> Find_Level_Login_Web(std::string_view word) {
  // The constructor looks up level entries only for a value that begins with "@" and takes that
  // sign off again, so a bare word needs it added.
  const WipedText value{"@" + std::string(word)};
  WebLogInCheck check(value.text, false);
  check.Verify();
  return check.Account();
}

std::optional<WebAccount> Find_Web_Account(std::string_view login_value, bool password_mode) {
  WebLogInCheck check(login_value, password_mode);
  check.Verify();
  return check.Account();
}

// Fills stored_ and accounts_ in step, since Verify_Step uses one index for both; skipping an
// empty word must skip its account too. In password mode the value is kept whole, and the third
// word gets the label "Account3". In level mode a value without "@" leaves both lists empty, so
// the check ends at once with no account.
WebLogInCheck::WebLogInCheck(std::string_view login_value, bool password_mode)
    : value_(std::make_unique<std::string>(login_value)), password_mode_(password_mode) {
  std::string& value = *value_;
  if (password_mode_) {
    stored_ = Stored_User_Passwords();
    for (size_t n = 1; n <= stored_.size(); ++n) accounts_.push_back(WebAccount{"Account" + std::to_string(n), ""});
    return;
  }
  // Level mode: only a value that begins with "@" names a level entry.
  if (value.empty() || value.front() != '@') return;
  value.front() = ' ';
  value.erase(0, 1);
  UserLevelTableData table;
  // The server only reads: converting older clear words is the main
  // program's work.
  Load_User_Level_Table(table, ClearSecrets::Keep);
  for (int level = 1; level <= kUserLevels; ++level)
    for (int entry = 1; entry <= kEntriesPerLevel; ++entry) {
      const std::string& word = table.at(level, entry).user;
      if (word.empty()) continue;
      stored_.push_back(word);
      accounts_.push_back(Level_Account(table, level, entry));
    }
}

WebLogInCheck::~WebLogInCheck() {
  // The whole buffer: the "@" taken off the front moved the word along it.
  if (value_) sodium_memzero(value_->data(), value_->capacity());
}

void WebLogInCheck::Verify() {
  account_.reset();
  next_ = 0;
  while (!Verify_Step()) {
  }
}

// A match ends the whole check; a mismatch ends the step only when the stored word is an older
// hash. With three words, the second an older hash and none matching, the first call tries two and
// gives false, the second tries the last and gives true. An empty value skips every word. next_
// carries the position between calls, and value_ must not have been moved away.
bool WebLogInCheck::Verify_Step() {
  // In table order, as a lookup of the whole table goes.
  if (value_->empty()) next_ = stored_.size();
  while (next_ < stored_.size()) {
    const size_t at = next_++;
    if (Verify_Password(stored_[at], *value_)) {
      account_ = accounts_[at];
      next_ = stored_.size();
      return true;
    }
    if (Is_Older_Hash(stored_[at])) break;
  }
  return next_ >= stored_.size();
}

// Indexes 2 and 3 count from zero, and a missing item reads as empty. Two different texts bring
// back the log-in page and two empty ones the start page, both with failed left false because no
// word was tried.
std::variant<WebLogInOutcome, WebLogInCheck> Begin_Web_Log_In(const std::vector<std::string>& items) {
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
  // An empty form tries no word.
  if (login.text.empty()) return out;
  return WebLogInCheck(login.text, Web_Password_Mode());
}

WebLogInOutcome End_Web_Log_In(WebSessions& sessions, const WebLogInCheck& check, bool english) {
  WebLogInOutcome out;
  const std::optional<WebAccount>& account = check.Account();
  if (!account) {
    out.failed = true;
    return out;
  }
  const std::string key = sessions.Make_Session_Key();
  const std::string activity = "ID " + account->label + " Login " + Program_Clock().Now().General();
  // When the session cannot be registered, the log-in page returns without a key; failed stays
  // false, as the word itself did match.
  if (!sessions.Register_Login(key, english ? "Eng" : "Tha", account->label, activity, account->scope,
                               check.Password_Mode())) {
    out.answer = WebLogInOutcome::Answer::LogInPage;
    return out;
  }
  out.answer = WebLogInOutcome::Answer::MainMenu;
  out.key = key;
  return out;
}

WebLogInOutcome Web_Log_In(WebSessions& sessions, const std::vector<std::string>& items, bool english) {
  std::variant<WebLogInOutcome, WebLogInCheck> begun = Begin_Web_Log_In(items);
  if (auto* out = std::get_if<WebLogInOutcome>(&begun)) return *out;
  WebLogInCheck& check = std::get<WebLogInCheck>(begun);
  check.Verify();
  return End_Web_Log_In(sessions, check, english);
}

bool LogInFailures::Locked(const std::string& peer, Clock::time_point now) {
  Forget_Old(now);
  const auto it = by_peer_.find(peer);
  return it != by_peer_.end() && now < it->second.locked_until;
}

// Each flag given out needs one End_Check, or in_flight stays raised and keeps both the limit
// tight and the record from being forgotten. With three failures in the window and two checks in
// flight the sum is 5, so a sixth try gets nullptr.
LogInFailures::LockFlag LogInFailures::Begin_Check(const std::string& peer, Clock::time_point now) {
  Forget_Old(now);
  Record& r = by_peer_[peer];
  while (!r.failures.empty() && r.failures.front() <= now - kFailureWindow) r.failures.pop_front();
  if (now < r.locked_until || static_cast<int>(r.failures.size()) + r.in_flight >= kMaxFailures) return nullptr;
  ++r.in_flight;
  if (!r.lock_flag) r.lock_flag = std::make_shared<std::atomic<bool>>(false);
  return r.lock_flag;
}

bool LogInFailures::End_Check(const std::string& peer, bool failed, Clock::time_point now) {
  if (const auto it = by_peer_.find(peer); it != by_peer_.end() && it->second.in_flight > 0) --it->second.in_flight;
  return failed && Count_Failure(peer, now);
}

int LogInFailures::In_Flight(const std::string& peer) const {
  const auto it = by_peer_.find(peer);
  return it == by_peer_.end() ? 0 : it->second.in_flight;
}

// Failures at 0, 10, 20, 30 and 40 seconds lock the address at 40 until 100. The list is cleared
// then, so counting starts afresh. A failure exactly 60 seconds old no longer counts.
bool LogInFailures::Count_Failure(const std::string& peer, Clock::time_point now) {
  Forget_Old(now);
  Record& r = by_peer_[peer];
  r.failures.push_back(now);
  while (!r.failures.empty() && r.failures.front() <= now - kFailureWindow) r.failures.pop_front();
  if (static_cast<int>(r.failures.size()) < kMaxFailures) return false;
  r.failures.clear();
  r.locked_until = now + kLockTime;
  // The checks still waiting end unchecked; later ones get a flag of their own.
  if (r.lock_flag) r.lock_flag->store(true);
  // Letting go of the flag leaves it set for the checks that hold it, while the next Begin_Check
  // makes a new one.
  r.lock_flag.reset();
  return true;
}

void LogInFailures::Forget_Old(Clock::time_point now) {
  // A sweep over every address only once the table has grown, so that a
  // stream of failures from many addresses keeps it bounded at little cost.
  if (by_peer_.size() < 1024) return;
  // The newest failure is at the back, so once it has aged out all have. Callers take their Record
  // reference after this sweep, since an erase would leave an earlier one dangling.
  std::erase_if(by_peer_, [now](const auto& entry) {
    const Record& r = entry.second;
    return r.in_flight == 0 && now >= r.locked_until &&
           (r.failures.empty() || r.failures.back() <= now - kFailureWindow);
  });
}

}  // namespace ovira
