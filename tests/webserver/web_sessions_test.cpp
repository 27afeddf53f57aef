// The log-in rule and the session table on a fixed clock.
#include "webserver/web_sessions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app_path.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "shared/secrets.h"
#include "support/settings_fixture.h"
#include "webserver/web_log_in.h"

namespace ovira {
namespace {

using Answer = WebLogInOutcome::Answer;

// The items of a log-in form as the request parser gives them.
std::vector<std::string> Log_In_Items(const std::string& login, const std::string& password) {
  return {"CMD_LOGIN", "TIMEREF=20240203-090507", "LOGIN=" + login, "PASSWORD=" + password};
}

class WebLogInTest : public test::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Set_Program_Clock(&clock);
  }
  void TearDown() override { Set_Program_Clock(nullptr); }
  static void Put(const std::string& section, const std::string& key, const std::string& value) {
    ASSERT_TRUE(Ini_Put(Configuration_Ini(), section, key, value));
  }
  static std::string Hashed(const std::string& clear) { return Hash_Password(clear).value_or(""); }
  WebLogInOutcome Log_In(const std::string& login, const std::string& password, bool english = false) {
    return Web_Log_In(sessions, Log_In_Items(login, password), english);
  }
  // The log-out lines of the web log, in file order.
  static std::vector<std::pair<std::string, std::string>> Web_Log() {
    return Ini_Section(App_File("Webreport.txt"), "Data");
  }

  FixedClock clock{LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2024} / 2 / 3}, 9, 5, 7)};
  WebSessions sessions;
};

TEST_F(WebLogInTest, EachModeFindsTheFirstMatchingAccountInHashedAndClearForms) {
  Put("Systems", "User3_Password", Hashed("same-pw"));
  Put("Systems", "User5_Password", "same-pw");
  Put("Systems", "User6_Password", "  clear-six  ");
  Put("Level2", "5", Hashed("word") + "|[ PABX ]\\[ Stock ]");
  Put("Level1", "9", "word|[ PABX ]\\[ Sales ]");
  Put("Level4", "2", Hashed("root-word"));
  Put("Level4", "3", "nopath|");
  struct Case {
    const char* status;
    const char* login;
    const char* password;
    Answer answer;
    const char* account;
    const char* scope;
  } cases[] = {
      {"0", "same-pw", "same-pw", Answer::MainMenu, "Account3", "[ PABX ]"},
      {"0", "clear-six", "clear-six", Answer::MainMenu, "Account6", "[ PABX ]"},
      {" 0.0 ", "same-pw", "same-pw", Answer::MainMenu, "Account3", "[ PABX ]"},
      {"0", "same-pw", "same-pW", Answer::LogInPage, nullptr, nullptr},  // the two fields differ
      {"0", "Same-pw", "Same-pw", Answer::StartPage, nullptr, nullptr},  // exact case
      {"0", "", "", Answer::StartPage, nullptr, nullptr},                // empty never matches
      {"0", "%40word", "%40word", Answer::StartPage, nullptr, nullptr},  // no level words in this mode
      {"1", "%40word", "%40word", Answer::MainMenu, "Level1/9", "[ PABX ]\\[ Sales ]"},
      {"", "%40word", "%40word", Answer::MainMenu, "Level1/9", "[ PABX ]\\[ Sales ]"},
      {"abc", "%40word", "%40word", Answer::MainMenu, "Level1/9", "[ PABX ]\\[ Sales ]"},
      {"1", "%40root-word", "%40root-word", Answer::MainMenu, "Level4/2", "[ PABX ]"},
      {"1", "%40nopath", "%40nopath", Answer::MainMenu, "Level4/3", "[ PABX ]"},
      {"1", "word", "word", Answer::StartPage, nullptr, nullptr},        // no "@"
      {"1", "%40", "%40", Answer::StartPage, nullptr, nullptr},          // "@" alone
      {"1", "same-pw", "same-pw", Answer::StartPage, nullptr, nullptr},  // passwords do not count here
      {"1", "%40word", "%40wor", Answer::LogInPage, nullptr, nullptr},
  };
  const std::string stored_before = Read_Ini_String(Configuration_Ini(), "Level1", "9", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.status) + " " + c.login + "/" + c.password);
    Put("Systems", "str_Level_Login_Action_Status", c.status);
    WebSessions fresh;
    const WebLogInOutcome o = Web_Log_In(fresh, Log_In_Items(c.login, c.password), false);
    EXPECT_EQ(o.answer, c.answer);
    if (c.answer != Answer::MainMenu) {
      EXPECT_EQ(fresh.Count(), 0);
      EXPECT_TRUE(o.key.empty());
      continue;
    }
    const WebSession* s = fresh.Session(o.key);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->account, c.account);
    EXPECT_EQ(fresh.Get_Session_Scope(o.key), c.scope);
    EXPECT_EQ(s->language, "Tha");
    EXPECT_EQ(s->activity, std::string("ID ") + c.account + " Login 03/02/2024 09:05:07");
  }
  // The server never rewrites the stored words: converting is the main
  // program's work.
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Level1", "9", ""), stored_before);
}

// A log-in POST without a body, or with fields missing, gets a page and
// takes no slot, in either mode.
TEST_F(WebLogInTest, ALogInWithoutItsFieldsTakesNoSlot) {
  Put("Level1", "1", "lw-word-91");
  const std::vector<std::string> bodies[] = {
      {"CMD_LOGIN"}, {"CMD_LOGIN", ""}, {"CMD_LOGIN", "TIMEREF=1"}, {"CMD_LOGIN", "TIMEREF=1", "LOGIN=%40lw-word-91"}};
  for (const char* status : {"0", "1"}) {
    Put("Systems", "str_Level_Login_Action_Status", status);
    for (const auto& items : bodies) {
      const WebLogInOutcome o = Web_Log_In(sessions, items, false);
      EXPECT_NE(o.answer, Answer::MainMenu) << status << " " << items.size();
      EXPECT_EQ(sessions.Count(), 0);
    }
  }
  EXPECT_EQ(app.Read_Diag_Log().find("lw-word-91"), std::string::npos);
}

// Hashed words carry all they need: a lost or damaged installation key does
// not stop a right word, in either mode. A wrong word is marked failed, an
// empty form or two differing fields are not (no word was tried).
TEST_F(WebLogInTest, ARightWordLogsOnWhateverBecameOfTheInstallationKey) {
  Put("Systems", "User2_Password", Hashed("pw-two"));
  Put("Level3", "4", Hashed("lv-word") + "|[ PABX ]\\[ Sales ]");
  const std::string key_file = "Setting/Secret.key";
  for (const char* damage : {"missing", "short", "long"}) {
    SCOPED_TRACE(damage);
    std::filesystem::remove(app / key_file);
    if (std::string(damage) == "short") app.Write(key_file, "12345");
    if (std::string(damage) == "long") app.Write(key_file, std::string(33, 'k'));
    Put("Systems", "str_Level_Login_Action_Status", "1");
    WebSessions fresh;
    EXPECT_EQ(Web_Log_In(fresh, Log_In_Items("%40lv-word", "%40lv-word"), false).answer, Answer::MainMenu);
    Put("Systems", "str_Level_Login_Action_Status", "0");
    EXPECT_EQ(Web_Log_In(fresh, Log_In_Items("pw-two", "pw-two"), false).answer, Answer::MainMenu);
    EXPECT_EQ(fresh.Count(), 2);
  }
  Put("Systems", "str_Level_Login_Action_Status", "1");
  struct {
    const char* login;
    const char* password;
    bool failed;
  } cases[] = {
      {"%40lv-wore", "%40lv-wore", true}, {"lv-word", "lv-word", true}, {"%40", "%40", true},
      {"", "", false},                    {"%40lv-word", "%40x", false},
  };
  for (const auto& c : cases) {
    WebSessions fresh;
    const WebLogInOutcome o = Web_Log_In(fresh, Log_In_Items(c.login, c.password), false);
    EXPECT_EQ(o.failed, c.failed) << c.login << "/" << c.password;
    EXPECT_NE(o.answer, Answer::MainMenu) << c.login;
  }
}

// Failures by address along a timeline: the fifth within a minute locks the
// address for a minute from then; older failures have aged out; another
// address is never touched.
TEST(LogInFailuresTest, FiveFailuresWithinAMinuteLockTheAddressForAMinute) {
  using std::chrono::seconds;
  struct Step {
    int at;            // seconds from the start
    const char* peer;
    bool fail;         // a failure is counted, else only the lock is asked
    bool expect;       // what Count_Failure or Locked answers
  };
  const std::vector<Step> timelines[] = {
      // Five quick failures lock; the lock lasts 60 s from the fifth.
      {{0, "a", true, false}, {1, "a", true, false}, {2, "a", true, false}, {3, "a", true, false},
       {4, "a", true, true}, {5, "a", false, true}, {5, "b", false, false}, {63, "a", false, true},
       {64, "a", false, false}},
      // Failures spread over more than a minute never add up to five.
      {{0, "a", true, false}, {20, "a", true, false}, {40, "a", true, false}, {59, "a", true, false},
       {61, "a", true, false}, {61, "a", false, false}, {81, "a", true, false}},
      // Two addresses count apart.
      {{0, "a", true, false}, {0, "b", true, false}, {1, "a", true, false}, {1, "b", true, false},
       {2, "a", true, false}, {2, "b", true, false}, {3, "a", true, false}, {3, "b", true, false},
       {4, "a", true, true}, {4, "b", false, false}, {5, "b", true, true}},
  };
  for (size_t n = 0; n < std::size(timelines); ++n) {
    LogInFailures failures;
    const auto start = LogInFailures::Clock::time_point{} + std::chrono::hours(1);
    for (const Step& s : timelines[n]) {
      const auto now = start + seconds(s.at);
      const bool got = s.fail ? failures.Count_Failure(s.peer, now) : failures.Locked(s.peer, now);
      EXPECT_EQ(got, s.expect) << "timeline " << n << " at " << s.at << " s, " << s.peer;
    }
  }
}

// Checks in flight count toward an address's limit with its failures: no
// more checks begin than could lock it; a check that ends well gives its
// place back; the failure that locks the address tells the checks still in
// flight, and checks begun after the lock are told apart from them.
TEST(LogInFailuresTest, ChecksInFlightCountTowardTheLimitAndLearnOfTheLock) {
  LogInFailures failures;
  const auto t0 = LogInFailures::Clock::time_point{} + std::chrono::hours(1);
  std::vector<LogInFailures::LockFlag> flags;
  for (int n = 0; n < LogInFailures::kMaxFailures; ++n) flags.push_back(failures.Begin_Check("a", t0));
  for (const auto& f : flags) ASSERT_TRUE(f);
  EXPECT_EQ(failures.In_Flight("a"), LogInFailures::kMaxFailures);
  EXPECT_FALSE(failures.Begin_Check("a", t0)) << "a sixth check while five are in flight";
  EXPECT_TRUE(failures.Begin_Check("b", t0)) << "another address is not touched";
  // One ends well: its place is free again.
  EXPECT_FALSE(failures.End_Check("a", false, t0));
  ASSERT_TRUE(failures.Begin_Check("a", t0));
  // Four fail: with one still in flight the limit holds, and nothing locks.
  for (int n = 0; n < 4; ++n) EXPECT_FALSE(failures.End_Check("a", true, t0 + std::chrono::seconds(1)));
  EXPECT_FALSE(failures.Begin_Check("a", t0 + std::chrono::seconds(1)));
  EXPECT_FALSE(flags[0]->load());
  // The fifth failure locks; the checks still in flight learn of it.
  EXPECT_TRUE(failures.End_Check("a", true, t0 + std::chrono::seconds(2)));
  EXPECT_TRUE(flags[0]->load());
  EXPECT_TRUE(failures.Locked("a", t0 + std::chrono::seconds(2)));
  EXPECT_FALSE(failures.Begin_Check("a", t0 + std::chrono::seconds(61)));
  // Once the lock has run out, checks begin again, with a flag of their own.
  const LogInFailures::LockFlag later = failures.Begin_Check("a", t0 + std::chrono::seconds(63));
  ASSERT_TRUE(later);
  EXPECT_FALSE(later->load());
}

TEST_F(WebLogInTest, KeysAreThirtyTwoHexDigitsAndNeverTwoAlike) {
  const std::string a = Random_Session_Key();
  const std::string b = Random_Session_Key();
  EXPECT_EQ(a.size(), kSessionKeyDigits);
  EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF"), std::string::npos) << a;
  EXPECT_NE(a, b);
  // A key drawn again while a slot holds it.
  std::vector<std::string> series{"K1", "K1", "K1", "K2"};
  size_t next = 0;
  sessions.Set_Key_Source([&] { return series[next++]; });
  ASSERT_TRUE(sessions.Register_Login(sessions.Make_Session_Key(), "Tha", "Account1", "a", "", true));
  EXPECT_EQ(sessions.Make_Session_Key(), "K2");
  EXPECT_EQ(sessions.Find_Session_Slot(""), 0);
  EXPECT_EQ(sessions.Find_Session_Slot("K1"), 1);
  EXPECT_EQ(sessions.Find_Session_Slot("k1"), 0);
  EXPECT_EQ(sessions.Get_Session_Scope("nothing"), "[ PABX ]");
}

TEST_F(WebLogInTest, OneSessionPerAccountInEachMode) {
  Put("Systems", "User2_Password", "pw");
  Put("Level1", "1", "lw|[ PABX ]");
  struct Case {
    const char* status;
    const char* value;
    bool first_ends;  // level mode: the older session ends at the next tick
  } cases[] = {{"0", "pw", false}, {"1", "%40lw", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Put("Systems", "str_Level_Login_Action_Status", c.status);
    WebSessions s;
    const WebLogInOutcome first = Web_Log_In(s, Log_In_Items(c.value, c.value), true);
    ASSERT_EQ(first.answer, Answer::MainMenu);
    EXPECT_EQ(s.Slot(1).language, "Eng");
    const WebLogInOutcome second = Web_Log_In(s, Log_In_Items(c.value, c.value), false);
    EXPECT_EQ(second.answer, Answer::LogInPage);
    EXPECT_EQ(s.Count(), 1);
    s.Tick();
    EXPECT_EQ(s.Is_Session_Active(first.key), !c.first_ends);
    const WebLogInOutcome third = Web_Log_In(s, Log_In_Items(c.value, c.value), false);
    EXPECT_EQ(third.answer, c.first_ends ? Answer::MainMenu : Answer::LogInPage);
  }
}

TEST_F(WebLogInTest, AllNinetyNineSlotsInUseRefuseTheNextLogIn) {
  Put("Systems", "str_Level_Login_Action_Status", "1");
  for (int n = 1; n <= 99; ++n) Put("Level1", std::to_string(n), "w" + std::to_string(n));
  Put("Level2", "1", "w100");
  for (int n = 1; n <= 99; ++n)
    ASSERT_EQ(Log_In("%40w" + std::to_string(n), "%40w" + std::to_string(n)).answer, Answer::MainMenu);
  EXPECT_EQ(sessions.Count(), 99);
  const std::vector<std::string> lines = sessions.List_strKeepLogin();
  EXPECT_EQ(Log_In("%40w100", "%40w100").answer, Answer::LogInPage);
  EXPECT_EQ(sessions.Count(), 99);
  EXPECT_EQ(sessions.List_strKeepLogin(), lines);
  EXPECT_LE(sessions.List_Action().size(), 11u);
}

TEST_F(WebLogInTest, ALifetimeRunsOutAtItsNthTickAndARequestRenewsIt) {
  struct Case {
    long long lifetime;
    int renew_after;  // ticks before a request renews the session; 0: none
    int ends_at;      // the tick (counted from the start) that logs it out
  } cases[] = {{3, 0, 3}, {1, 0, 1}, {3, 2, 5}, {120, 0, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lifetime);
    WebSessions s;
    s.Set_Lifetime(c.lifetime);
    ASSERT_TRUE(s.Register_Login("KEY", "Tha", "Account1", "ID Account1 Login x", "", true));
    int tick = 0;
    while (s.Is_Session_Active("KEY") && tick < 1000) {
      if (c.renew_after != 0 && tick == c.renew_after) {
        EXPECT_TRUE(s.Register_Main("KEY", "SUM"));
      }
      s.Tick();
      ++tick;
    }
    EXPECT_EQ(tick, c.ends_at);
  }
  EXPECT_FALSE(sessions.Register_Main("", ""));
  EXPECT_FALSE(sessions.Register_Main("NOBODY", ""));
}

TEST_F(WebLogInTest, EveryLogOutWritesOneLineAndTwoInOneSecondKeepBoth) {
  Put("Systems", "User1_Password", "first-pw");
  Put("Systems", "User2_Password", "second-pw");
  Put("Systems", "str_Level_Login_Action_Status", "0");
  const WebLogInOutcome a = Log_In("first-pw", "first-pw");
  const WebLogInOutcome b = Log_In("second-pw", "second-pw");
  ASSERT_EQ(b.answer, Answer::MainMenu);
  clock.Advance_Seconds(65);
  sessions.Log_Out_Session(sessions.Find_Session_Slot(a.key));
  sessions.Log_Out_Session(sessions.Find_Session_Slot(b.key));
  sessions.Log_Out_Session(sessions.Find_Session_Slot(b.key));  // nothing left to end
  const auto lines = Web_Log();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].first, "03/02/2024 09:06:12");
  EXPECT_EQ(lines[0].second, "ID Account1 Login 03/02/2024 09:05:07 | Logout 09:06:12");
  EXPECT_EQ(lines[1].first, "03/02/2024 09:06:12-2");
  EXPECT_EQ(lines[1].second, "ID Account2 Login 03/02/2024 09:05:07 | Logout 09:06:12");
  for (const auto& [key, value] : lines) EXPECT_EQ(value.find("-pw"), std::string::npos);
  EXPECT_EQ(sessions.Count(), 0);
}

TEST_F(WebLogInTest, TheConsoleShowsOnlyTheStartOfAKeyAndColumnFiveBeforeFour) {
  ASSERT_TRUE(sessions.Register_Login("0123456789ABCDEF0123456789ABCDEF", "Eng", "Level1/9", "ID Level1/9 Login t",
                                      "[ PABX ]\\[ Sales ]", false));
  ASSERT_TRUE(sessions.Register_Main("0123456789ABCDEF0123456789ABCDEF", "SUM"));
  sessions.Session("0123456789ABCDEF0123456789ABCDEF")->report_scope = "[ PABX ]\\[ Sales ]\\<";
  EXPECT_EQ(sessions.Show_Session_Line(1),
            "1\t0>01234567\t1>Eng\t2>120\t3>ID Level1/9 Login t\t5>SUM\t4>[ PABX ]\\[ Sales ]\\<"
            "\t6>[ PABX ]\\[ Sales ]\t7>Level1/9\t8>\t9>");
  for (const std::string& line : sessions.List_Action()) EXPECT_EQ(line.find("89ABCDEF"), std::string::npos) << line;
  EXPECT_EQ(sessions.List_Action().back(), "\tMain\t01234567\tSUM\t");
}

}  // namespace
}  // namespace ovira
