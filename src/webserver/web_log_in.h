#pragma once
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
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
  bool failed = false;  // a word was tried and opened no account
};

// A log-in value that must be checked against the stored words. The words
// are read when it is made, on the event loop; Verify, the slow part, runs
// on any thread and touches nothing else. The typed value is wiped from
// memory when the check goes.
class WebLogInCheck {
 public:
  WebLogInCheck(std::string_view login_value, bool password_mode);
  WebLogInCheck(WebLogInCheck&&) noexcept = default;
  WebLogInCheck& operator=(WebLogInCheck&&) noexcept = default;
  ~WebLogInCheck();

  void Verify();
  // Verify in steps: each step goes on until one stored word has been
  // verified in full (a current hashed word whose lookup tag differs costs
  // almost nothing and does not end a step). True once the check is done.
  bool Verify_Step();
  bool Password_Mode() const { return password_mode_; }
  // The account found by Verify, if any.
  const std::optional<WebAccount>& Account() const { return account_; }

 private:
  std::unique_ptr<std::string> value_;  // on the heap, so a move leaves no copy behind
  bool password_mode_ = false;
  std::vector<std::string> stored_;
  std::vector<WebAccount> accounts_;  // the account of each stored word
  std::optional<WebAccount> account_;
  size_t next_ = 0;  // the stored word Verify_Step looks at next
};

// The first half of a log-in (items 3 and 4 are LOGIN and PASSWORD; both
// must carry the same text): the outcome when no word needs checking, else
// the check to run. The values are looked at here only: never kept, logged
// or shown.
std::variant<WebLogInOutcome, WebLogInCheck> Begin_Web_Log_In(const std::vector<std::string>& items);
// The second half, once the check has run: makes the session.
WebLogInOutcome End_Web_Log_In(WebSessions& sessions, const WebLogInCheck& check, bool english);
// Both halves at once.
WebLogInOutcome Web_Log_In(WebSessions& sessions, const std::vector<std::string>& items, bool english);

// Failed log-ins by browser address: an address with kMaxFailures failures
// within kFailureWindow is refused without any check for kLockTime from the
// last of them. Checks still in flight count toward the same limit, so that
// many log-ins sent at once from one address get no more words checked than
// would lock it. Addresses whose failures have all aged out, with nothing
// in flight, are forgotten.
class LogInFailures {
 public:
  using Clock = std::chrono::steady_clock;
  using LockFlag = std::shared_ptr<const std::atomic<bool>>;
  static constexpr int kMaxFailures = 5;
  static constexpr std::chrono::seconds kFailureWindow{60};
  static constexpr std::chrono::seconds kLockTime{60};

  bool Locked(const std::string& peer, Clock::time_point now);
  // A check of a word from `peer` may begin when the address is not locked
  // and its failures within the window and its checks in flight are fewer
  // than kMaxFailures together; it is then in flight until End_Check. The
  // flag given is set should the address lock while the check waits or runs
  // (any thread may read it); nothing when the check may not begin.
  LockFlag Begin_Check(const std::string& peer, Clock::time_point now);
  // A check begun has ended; a failed one is counted. True when it locks
  // the address.
  bool End_Check(const std::string& peer, bool failed, Clock::time_point now);
  // Counts one failure; true when it locks the address.
  bool Count_Failure(const std::string& peer, Clock::time_point now);
  int In_Flight(const std::string& peer) const;

 private:
  struct Record {
    std::deque<Clock::time_point> failures;  // within the window, oldest first
    Clock::time_point locked_until{};
    int in_flight = 0;
    // Shared with the checks in flight; a new one once the address has locked.
    std::shared_ptr<std::atomic<bool>> lock_flag;
  };
  void Forget_Old(Clock::time_point now);

  std::unordered_map<std::string, Record> by_peer_;
};

}  // namespace ovira
