// Crowds that take the connection slots, and a browser from another
// address that must still get its page at every try; slow readers of
// pipelined answers, closed within the least rate and the first to give
// way.
#include "web_load_fixture.h"

namespace ovira::load_test {
namespace {

// How soon the browser's tries must be answered.
struct TryBounds {
  std::chrono::milliseconds nine_in_ten, every;
};

// Every try of the crowd's browser got `welcome` whole; nine in ten came
// within the bound, and none took longer than `every`. A try answered with
// nothing (refused) counts as unanswered however soon it ends.
void Expect_Every_Try_Answered(const test::CrowdDriver& crowd, const std::string& welcome, size_t least_tries,
                               TryBounds bounds) {
  const std::vector<test::CrowdDriver::Try> tries = crowd.Tries();
  EXPECT_GE(tries.size(), least_tries);
  size_t within = 0;
  for (size_t n = 0; n < tries.size(); ++n) {
    const bool answered = tries[n].answered && tries[n].body == welcome;
    EXPECT_TRUE(answered) << "try " << n << (tries[n].answered ? " answered " : " not answered ")
                          << tries[n].body.size() << " bytes in " << tries[n].took.count() << " ms";
    if (!answered) continue;
    EXPECT_LE(tries[n].took, bounds.every) << "try " << n;
    if (tries[n].took <= bounds.nine_in_ten) ++within;
  }
  EXPECT_GE(within * 10, tries.size() * 9)
      << within << " of " << tries.size() << " answered within " << bounds.nine_in_ten.count() << " ms";
}

// The welcome page as a browser gets it before any crowd comes.
std::string Welcome_Page(uint16_t port) {
  Browser first(port);
  first.Send(Get_Request("/"));
  EXPECT_TRUE(Wait_Long([&] { return !first.pages.empty(); }));
  return first.pages.empty() ? std::string() : first.pages.front();
}

// Runs the crowd to its end; the most connections the server held meanwhile.
int Run_Crowd(test::CrowdDriver& crowd, const WebServer& server, bool started = false) {
  int most_held = 0;
  if (!started) crowd.Start();
  EXPECT_TRUE(Wait_Long([&] {
    most_held = std::max(most_held, server.Connection_Count());
    return crowd.Done();
  }));
  return most_held;
}

// A crowd from 32 addresses takes every slot it can get: 1,008 kept-alive
// connections (63 from each of 16 addresses, under the limit of one
// address) each asking a page every ten seconds, and 1,008 connections from
// 16 more that trickle a request that never ends, and 992 from 32 more (31
// each) that pipeline 200 requests and read their answers a byte a second;
// each one closed comes back a second later. A browser from another address
// gets the welcome page at every try, once a second, nearly always within a
// second, and the slow readers are closed or give way.
TEST_F(WebLoadTest, ABrowserGetsTheWelcomePageAtEveryTryWhileACrowdTakesEverySlot) {
  if (const std::string why = Room_For_Connections(2 * 1008 + 256 + 100); !why.empty()) GTEST_SKIP() << why;
  Start(1, 60000);
  const std::string welcome = Welcome_Page(Port());

  test::CrowdDriver::Plan plan;
  plan.port = Port();
  for (int a = 0; a < 16; ++a) plan.kept_addresses.push_back(From(a).toString().toStdString());
  for (int a = 16; a < 32; ++a) plan.trickle_addresses.push_back(From(a).toString().toStdString());
  plan.kept_per_address = plan.trickle_per_address = 63;
  for (int a = 50; a < 82; ++a) plan.slow_addresses.push_back(From(a).toString().toStdString());
  plan.slow_per_address = 8;
  plan.kept_request = Get_Request("/");
  plan.kept_every = std::chrono::seconds(10);
  plan.reopen_after = std::chrono::seconds(1);
  plan.browser_address = From(40).toString().toStdString();
  plan.browser_request = Get_Request("/");
  plan.settle = std::chrono::seconds(12);
  plan.span = std::chrono::seconds(30);
  test::CrowdDriver crowd(plan);
  const int most_held = Run_Crowd(crowd, server->Server());
  // Under the sanitizers a try that meets a wave of the crowd's closes and
  // reopens can take a little longer.
#if OVIRA_SANITIZED
  Expect_Every_Try_Answered(crowd, welcome, 25, {std::chrono::milliseconds(1000), std::chrono::milliseconds(3000)});
#else
  Expect_Every_Try_Answered(crowd, welcome, 25, {std::chrono::milliseconds(250), std::chrono::milliseconds(1000)});
#endif
  // The crowd did take the slots, and connections gave way to newcomers.
  EXPECT_GE(most_held, kMaxConnectionSlots * 9 / 10);
  EXPECT_GT(crowd.Closed(), 0);
  EXPECT_GT(crowd.Kept_Answers(), 0);
  if (HasFailure())
    for (const std::string& line : app.Diag_Texts("web")) ADD_FAILURE() << line;
  Expect_Back_Where_Started(0);
}

// 1,024 connections from 32 addresses, started together with a browser from
// another address, each pipelining 200 requests for the welcome page and
// reading the answers a byte a second: more answers than the server makes
// in many seconds. They are answered a few at a time a connection, in turn,
// and new connections are taken between, so the browser's every try in the
// first 20 s is answered, nine in ten within a second.
TEST_F(WebLoadTest, ABrowserIsAnsweredAtEveryTryWhileAThousandConnectionsPipelineTheirRequests) {
  if (const std::string why = Room_For_Connections(1024 + 100); !why.empty()) GTEST_SKIP() << why;
  Start(1, 60000);
  const std::string welcome = Welcome_Page(Port());

  test::CrowdDriver::Plan plan;
  plan.port = Port();
  for (int a = 0; a < 32; ++a) plan.slow_addresses.push_back(From(a).toString().toStdString());
  plan.slow_per_address = 32;
  plan.slow_requests = 200;
  plan.kept_request = Get_Request("/");
  plan.reopen_after = std::chrono::seconds(1);
  plan.browser_address = From(40).toString().toStdString();
  plan.browser_request = Get_Request("/");
  plan.settle = std::chrono::milliseconds(0);
  plan.span = std::chrono::seconds(20);
  test::CrowdDriver crowd(plan);
  const int most_held = Run_Crowd(crowd, server->Server());
  // The bound holds under the sanitizers as well.
  Expect_Every_Try_Answered(crowd, welcome, 18, {std::chrono::milliseconds(1000), std::chrono::milliseconds(3000)});
  EXPECT_GE(most_held, kMaxConnectionSlots * 9 / 10);
  if (HasFailure())
    for (const std::string& line : app.Diag_Texts("web")) ADD_FAILURE() << line;
  Expect_Back_Where_Started(0);
}

// Connections that pipeline 200 or 2,000 requests for the welcome page and
// read the answers a byte a second: far less than the least rate, though
// the system's buffers take much of what they are sent. Each is closed
// within about the whole-request time of 20 s, while a browser from another
// address is answered at every try.
TEST_F(WebLoadTest, SlowReadersOfPipelinedAnswersAreClosedWithinTheLeastRate) {
  if (const std::string why = Room_For_Connections(64 + 100); !why.empty()) GTEST_SKIP() << why;
  constexpr auto kClosedWithin = std::chrono::seconds(25);
  for (const int requests : {200, 2000}) {
    SCOPED_TRACE(std::to_string(requests) + " pipelined requests");
    server.reset();
    Start(1, 60000);
    const std::string welcome = Welcome_Page(Port());
    test::CrowdDriver::Plan plan;
    plan.port = Port();
    for (int a = 0; a < 8; ++a) plan.slow_addresses.push_back(From(a).toString().toStdString());
    plan.slow_per_address = 8;
    plan.slow_requests = requests;
    plan.kept_request = Get_Request("/");
    plan.reopen_after = std::chrono::seconds(30);  // one life each within the span
    plan.browser_address = From(40).toString().toStdString();
    plan.browser_request = Get_Request("/");
    plan.settle = std::chrono::seconds(1);
    plan.span = kClosedWithin + std::chrono::seconds(2);
    test::CrowdDriver crowd(plan);
    Run_Crowd(crowd, server->Server());
    const std::vector<std::chrono::milliseconds> lives = crowd.Slow_Lives(), open = crowd.Slow_Still_Open();
    EXPECT_EQ(lives.size(), 64u) << open.size() << " still open at the end";
    for (const auto life : lives) EXPECT_LE(life, kClosedWithin);
    for (const auto held : open) EXPECT_LE(held, kClosedWithin) << "held and still open";
    Expect_Every_Try_Answered(crowd, welcome, 20, {std::chrono::milliseconds(1000), std::chrono::milliseconds(3000)});
    Expect_Back_Where_Started(0);
  }
}

// 200 slow readers of pipelined answers from four addresses; once each has
// stopped taking its answers, 800 kept-alive browsers from eighty that ask
// a page every ten seconds: past the mark where slots are scarce, each
// newcomer (the last hundred browsers, then a browser from another address
// once a second) finds a slot by closing a slow reader, whose answers wait
// untaken longest: no kept-alive browser is closed. The least rate is set
// long and nobody closed comes back, so that what closes a slow reader is
// the newcomers' need alone.
TEST_F(WebLoadTest, SlowReadersGiveWayBeforeKeptAliveBrowsersWhenSlotsAreScarce) {
  if (const std::string why = Room_For_Connections(1000 + 100); !why.empty()) GTEST_SKIP() << why;
  Start(1, 300000, 300000);
  const std::string welcome = Welcome_Page(Port());
  test::CrowdDriver::Plan plan;
  plan.port = Port();
  for (int a = 0; a < 4; ++a) plan.slow_addresses.push_back(From(a).toString().toStdString());
  plan.slow_per_address = 50;
  plan.slow_requests = 200;
  for (int a = 100; a < 180; ++a) plan.kept_addresses.push_back(From(a).toString().toStdString());
  plan.kept_per_address = 10;
  plan.kept_request = Get_Request("/");
  plan.kept_every = std::chrono::seconds(10);
  plan.kept_wait = true;
  plan.reopen_after = std::chrono::seconds(60);
  plan.browser_address = From(40).toString().toStdString();
  plan.browser_request = Get_Request("/");
  plan.settle = std::chrono::seconds(2);
  plan.span = std::chrono::seconds(10);
  test::CrowdDriver crowd(plan);
  crowd.Start();
  // Their answers are made in a few seconds, even under the sanitizers.
  ASSERT_TRUE(test::Pump_Until([&] { return server->Server().Unread_Count() == 200; }, std::chrono::seconds(90)))
      << server->Server().Unread_Count() << " slow readers seen to leave their answers untaken";
  crowd.Open_Kept();
  const int most_held = Run_Crowd(crowd, server->Server(), true);
  EXPECT_GE(most_held, kMaxConnectionSlots * 9 / 10);
  EXPECT_EQ(crowd.Kept_Closed(), 0) << crowd.Slow_Closed() << " slow readers closed";
  // Each of the last hundred browsers closed one.
  EXPECT_GE(crowd.Slow_Closed(), 100);
  EXPECT_GT(crowd.Kept_Answers(), 800);
  Expect_Every_Try_Answered(crowd, welcome, 10, {std::chrono::milliseconds(1000), std::chrono::milliseconds(3000)});
  if (HasFailure())
    for (const std::string& line : app.Diag_Texts("web")) ADD_FAILURE() << line;
  Expect_Back_Where_Started(0);
}

}  // namespace
}  // namespace ovira::load_test
