// Log-ins against the whole server over loopback: wrong words from many
// addresses at once, the lock-out of one address, and right words that
// pass wrong ones in flight.
#include "web_load_fixture.h"

#include <condition_variable>
#include <mutex>

namespace ovira::load_test {
namespace {

// The failed log-ins the diagnostic log names for `address`.
size_t Failed_Log_Ins(const std::string& log, const std::string& address) {
  const std::string line = "failed log-in from " + address + "\n";
  size_t n = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
  return n;
}

// Wrong log-ins from many addresses while the stored words need a full
// verification each (an older installation's hashes): the checks run beside
// the event loop, so another browser's page comes at once. Every failure is
// logged with its address, never the word.
TEST_F(WebLoadTest, APageComesAtOnceWhileTwoHundredWrongLogInsAreChecked) {
  Start(1, 60000);
  Store_Older_Words(1);

  constexpr int kAddresses = 40, kTries = 5;
  std::vector<std::unique_ptr<Browser>> attackers;
  for (int a = 0; a < kAddresses; ++a) {
    attackers.push_back(std::make_unique<Browser>(Port(), From(a)));
    std::string tries;
    for (int t = 0; t < kTries; ++t) tries += Post("/CMD_LOGIN_ENG", Log_In_Body("Wrong-Word-" + std::to_string(t)));
    attackers.back()->Send(tries);
  }
  const auto answered = [&] {
    size_t n = 0;
    for (const auto& b : attackers) n += b->pages.size();
    return n;
  };
  ASSERT_TRUE(Wait_Long([&] { return answered() > 0; }));

  Browser visitor(Port(), From(kAddresses + 1));
  ASSERT_TRUE(Wait_Long([&] { return visitor.Connected(); }));
  const auto asked = std::chrono::steady_clock::now();
  visitor.Send(Get_Request("/"));
  ASSERT_TRUE(Wait_Long([&] { return !visitor.pages.empty(); }));
  const auto waited = std::chrono::steady_clock::now() - asked;
  EXPECT_LT(waited, std::chrono::seconds(1))
      << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
  EXPECT_LT(answered(), static_cast<size_t>(kAddresses * kTries)) << "the wrong log-ins were no longer in flight";

  ASSERT_TRUE(Wait_Long([&] { return answered() == static_cast<size_t>(kAddresses * kTries); }));
  for (const auto& b : attackers)
    for (const std::string& page : b->pages) EXPECT_FALSE(Is_Main_Menu(page));
  const std::string log = app.Read_Diag_Log();
  for (int a = 0; a < kAddresses; ++a) {
    const std::string address = From(a).toString().toStdString();
    EXPECT_EQ(Failed_Log_Ins(log, address), static_cast<size_t>(kTries)) << address;
  }
  EXPECT_EQ(log.find("Wrong-Word"), std::string::npos);
  EXPECT_EQ(server->Sessions().Count(), 0);
}

// The fifth failure from an address locks that address, and that address
// only: its right word then gets the log-in page without a check, while
// the same word from another address logs on.
TEST_F(WebLoadTest, TheFifthFailedLogInLocksItsAddressOnly) {
  Start(1, 60000);
  const QHostAddress guesser = From(1), other = From(2);
  Browser b(Port(), guesser);
  for (int t = 1; t <= LogInFailures::kMaxFailures; ++t) {
    b.Send(Post("/CMD_LOGIN_ENG", Log_In_Body("guess-" + std::to_string(t))));
    ASSERT_TRUE(Wait_Long([&] { return b.pages.size() == static_cast<size_t>(t); }));
    EXPECT_FALSE(Is_Main_Menu(b.pages.back()));
    EXPECT_EQ(app.Diag_Has("web", guesser.toString().toStdString() + " is refused log-in"),
              t == LogInFailures::kMaxFailures)
        << t;
  }
  b.Send(Post("/CMD_LOGIN_ENG", Log_In_Body("load-1")));
  ASSERT_TRUE(Wait_Long([&] { return b.pages.size() == LogInFailures::kMaxFailures + 1u; }));
  EXPECT_TRUE(Is_Log_In_Page(b.pages.back())) << b.pages.back();
  EXPECT_EQ(server->Sessions().Count(), 0);

  Browser c(Port(), other);
  c.Send(Post("/CMD_LOGIN_ENG", Log_In_Body("load-1")));
  ASSERT_TRUE(Wait_Long([&] { return !c.pages.empty(); }));
  EXPECT_TRUE(Is_Main_Menu(c.pages[0])) << c.pages[0];
  EXPECT_EQ(server->Sessions().Count(), 1);

  const std::string log = app.Read_Diag_Log();
  EXPECT_EQ(log.find("guess-"), std::string::npos);
  EXPECT_EQ(log.find("load-1"), std::string::npos);
  size_t failures = 0;
  for (size_t at = log.find("failed log-in from "); at != std::string::npos; at = log.find("failed log-in from ", at + 1))
    ++failures;
  EXPECT_EQ(failures, static_cast<size_t>(LogInFailures::kMaxFailures));  // the locked try is not checked
}

// An older installation: eight level words still in the older hashed form,
// each verified in full whatever the word. Forty wrong log-ins from eight
// addresses, five each at once, are in flight; a right log-in from a fresh
// address passes them, since checks take turns by address, and gets the main
// menu within two seconds.
TEST_F(WebLoadTest, ARightLogInFromAFreshAddressPassesFortyWrongOnesInFlight) {
  Start(0, 60000);
  Store_Older_Words(8);

  constexpr int kAddresses = 8, kTries = 5;
  std::vector<std::unique_ptr<Browser>> attackers;
  for (int a = 0; a < kAddresses; ++a)
    for (int t = 0; t < kTries; ++t) {
      attackers.push_back(std::make_unique<Browser>(Port(), From(a)));
      attackers.back()->Send(Post("/CMD_LOGIN_ENG", Log_In_Body("Wrong-Word-" + std::to_string(t))));
    }
  const auto answered = [&] {
    size_t n = 0;
    for (const auto& b : attackers) n += b->pages.size();
    return n;
  };
  // The checks are under way.
  Browser visitor(Port(), From(kAddresses + 1));
  ASSERT_TRUE(Wait_Long([&] { return visitor.Connected() && server->Server().Connection_Count() == kAddresses * kTries + 1; }));
  const auto begun = std::chrono::steady_clock::now();
  test::Pump_Until([&] { return std::chrono::steady_clock::now() - begun > std::chrono::milliseconds(300); });

  // The fourth of the eight words: four full verifications of its own.
  const auto asked = std::chrono::steady_clock::now();
  visitor.Send(Post("/CMD_LOGIN_ENG", Log_In_Body("old-4")));
  ASSERT_TRUE(Wait_Long([&] { return !visitor.pages.empty(); }));
  const auto waited = std::chrono::steady_clock::now() - asked;
  EXPECT_TRUE(Is_Main_Menu(visitor.pages[0])) << visitor.pages[0];
  EXPECT_LT(waited, std::chrono::seconds(2))
      << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
  EXPECT_LT(answered(), static_cast<size_t>(kAddresses * kTries)) << "the wrong log-ins were no longer in flight";
  EXPECT_EQ(server->Sessions().Count(), 1);
}

// Twenty wrong log-ins sent at once from one address, and a right word
// behind them on a connection of its own, with the stored words in the
// current form and in the older one (a full verification each): the checks
// in flight count toward the address's limit, so no more words are checked
// than lock it, the right word gets the log-in page, and another address
// logs on at once. The checks are held as they begin until every log-in
// has arrived, so that all would be in flight together: those past the
// limit get the log-in page while the checks are still held, and exactly as
// many words are checked as lock the address.
TEST_F(WebLoadTest, TwentyWrongLogInsAtOnceFromOneAddressCheckNoMoreThanLockIt) {
  struct Case {
    bool older;
    const char* right;
  };
  int received = 0;
  for (const Case& k : {Case{false, "load-1"}, Case{true, "old-2"}}) {
    SCOPED_TRACE(k.older ? "older words" : "current words");
    server.reset();
    received = 0;
    Start(k.older ? 0 : 1, 60000);
    if (k.older) Store_Older_Words(2);
    const QHostAddress guesser = From(k.older ? 20 : 10), other = From(k.older ? 21 : 11);
    const std::string who = guesser.toString().toStdString();
    QObject::connect(&server->Server(), &WebServer::Request_Received, [&] { ++received; });
    struct Gate {
      std::mutex m;
      std::condition_variable changed;
      bool open = false;
      int begun = 0;  // checks that verified a word
    };
    const auto gate = std::make_shared<Gate>();
    // Bounded, so that a check held by mistake fails the test rather than
    // hanging it.
    server->Set_Check_Gate([gate] {
      std::unique_lock<std::mutex> hold(gate->m);
      ++gate->begun;
      gate->changed.wait_for(hold, std::chrono::seconds(60), [&] { return gate->open; });
    });
    const auto begun = [gate] {
      const std::lock_guard<std::mutex> hold(gate->m);
      return gate->begun;
    };

    constexpr int kTries = 20;
    std::vector<std::unique_ptr<Browser>> tries;
    for (int t = 0; t < kTries; ++t) tries.push_back(std::make_unique<Browser>(Port(), guesser));
    Browser right(Port(), guesser);
    ASSERT_TRUE(Wait_Long([&] { return server->Server().Connection_Count() == kTries + 1; }));
    for (int t = 0; t < kTries; ++t) tries[static_cast<size_t>(t)]->Send(Post("/CMD_LOGIN_ENG", Log_In_Body("Wrong-" + std::to_string(t))));
    ASSERT_TRUE(Wait_Long([&] { return received == kTries; }));
    const auto answered = [&] {
      size_t n = right.pages.size();
      for (const auto& b : tries) n += b->pages.size();
      return n;
    };
    constexpr size_t kUnchecked = kTries - LogInFailures::kMaxFailures;
    EXPECT_TRUE(test::Pump_Until([&] { return answered() >= kUnchecked && begun() > 0; }, std::chrono::seconds(20)))
        << answered() << " log-ins answered while the checks were held";
    right.Send(Post("/CMD_LOGIN_ENG", Log_In_Body(k.right)));
    EXPECT_TRUE(test::Pump_Until([&] { return answered() >= kUnchecked + 1; }, std::chrono::seconds(20)))
        << "the right word behind them was not answered while the checks were held";
    EXPECT_EQ(answered(), kUnchecked + 1);
    EXPECT_EQ(begun(), 1) << "checks of one address verify one at a time";
    {
      const std::lock_guard<std::mutex> hold(gate->m);
      gate->open = true;
    }
    gate->changed.notify_all();
    ASSERT_TRUE(Wait_Long([&] { return answered() == kTries + 1u; }));
    EXPECT_EQ(begun(), LogInFailures::kMaxFailures) << "words checked";
    for (const auto& b : tries) EXPECT_TRUE(Is_Log_In_Page(b->pages[0]));
    EXPECT_TRUE(Is_Log_In_Page(right.pages[0])) << right.pages[0];
    EXPECT_EQ(server->Sessions().Count(), 0);
    const std::string log = app.Read_Diag_Log();
    EXPECT_LE(Failed_Log_Ins(log, who), static_cast<size_t>(LogInFailures::kMaxFailures));
    EXPECT_TRUE(app.Diag_Has("web", who + " is refused log-in")) << log;
    EXPECT_EQ(log.find("Wrong-"), std::string::npos);

    // The address stays locked; another one logs on at once.
    Browser again(Port(), guesser);
    again.Send(Post("/CMD_LOGIN_ENG", Log_In_Body(k.right)));
    Browser fresh(Port(), other);
    ASSERT_TRUE(Wait_Long([&] { return fresh.Connected(); }));
    const auto asked = std::chrono::steady_clock::now();
    fresh.Send(Post("/CMD_LOGIN_ENG", Log_In_Body(k.right)));
    ASSERT_TRUE(Wait_Long([&] { return !fresh.pages.empty() && !again.pages.empty(); }));
    const auto waited = std::chrono::steady_clock::now() - asked;
    EXPECT_TRUE(Is_Main_Menu(fresh.pages[0])) << fresh.pages[0];
    EXPECT_LT(waited, std::chrono::seconds(2))
        << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
    EXPECT_TRUE(Is_Log_In_Page(again.pages[0])) << again.pages[0];
    EXPECT_EQ(server->Sessions().Count(), 1);
  }
}

// Wrong log-ins whose browsers leave before their checks are done: each
// check still ends, counting its failure, so the address locks as if the
// browsers had waited.
TEST_F(WebLoadTest, ALogInWhoseBrowserLeavesStillCountsItsFailure) {
  Start(0, 60000);
  Store_Older_Words(8);
  const QHostAddress leaver = From(30);
  const std::string who = leaver.toString().toStdString();
  int received = 0;
  QObject::connect(&server->Server(), &WebServer::Request_Received, [&] { ++received; });
  {
    std::vector<std::unique_ptr<Browser>> leaving;
    for (int t = 0; t < LogInFailures::kMaxFailures; ++t) {
      leaving.push_back(std::make_unique<Browser>(Port(), leaver));
      leaving.back()->Send(Post("/CMD_LOGIN_ENG", Log_In_Body("Wrong-" + std::to_string(t))));
    }
    ASSERT_TRUE(Wait_Long([&] { return received == LogInFailures::kMaxFailures; }));
  }
  const auto failures = [&] { return Failed_Log_Ins(app.Read_Diag_Log(), who); };
  EXPECT_TRUE(test::Pump_Until([&] { return failures() == static_cast<size_t>(LogInFailures::kMaxFailures); },
                               std::chrono::seconds(60)))
      << failures() << " failures counted";
  EXPECT_TRUE(app.Diag_Has("web", who + " is refused log-in"));
  EXPECT_EQ(server->Sessions().Count(), 0);
  Browser b(Port(), leaver);
  b.Send(Post("/CMD_LOGIN_ENG", Log_In_Body("old-1")));
  ASSERT_TRUE(Wait_Long([&] { return !b.pages.empty(); }));
  EXPECT_TRUE(Is_Log_In_Page(b.pages[0])) << b.pages[0];
  EXPECT_EQ(server->Sessions().Count(), 0);
}

}  // namespace
}  // namespace ovira::load_test
