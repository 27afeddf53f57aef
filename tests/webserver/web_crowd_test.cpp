// A crowd that takes every connection slot, and a browser from another
// address that must still get its page at every try.
#include "web_load_fixture.h"

namespace ovira::load_test {
namespace {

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
  Browser first(Port());
  first.Send(Get_Request("/"));
  ASSERT_TRUE(Wait_Long([&] { return !first.pages.empty(); }));
  const std::string welcome = first.pages.front();
  first.Close();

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
  int most_held = 0;
  crowd.Start();
  ASSERT_TRUE(Wait_Long([&] {
    most_held = std::max(most_held, server->Server().Connection_Count());
    return crowd.Done();
  }));
  const std::vector<test::CrowdDriver::Try> tries = crowd.Tries();
  EXPECT_GE(tries.size(), 25u);
  // Every try gets the page whole; a try answered with nothing (refused)
  // counts as unanswered however soon it ends. Nine in ten come within the
  // bound, and none takes much longer: under the sanitizers a try that meets
  // a wave of the crowd's closes and reopens can take a little longer.
#if OVIRA_SANITIZED
  constexpr auto kNineInTen = std::chrono::milliseconds(1000), kEvery = std::chrono::milliseconds(3000);
#else
  constexpr auto kNineInTen = std::chrono::milliseconds(250), kEvery = std::chrono::milliseconds(1000);
#endif
  size_t within = 0;
  for (size_t n = 0; n < tries.size(); ++n) {
    const bool answered = tries[n].answered && tries[n].body == welcome;
    EXPECT_TRUE(answered) << "try " << n << (tries[n].answered ? " answered " : " not answered ")
                          << tries[n].body.size() << " bytes in " << tries[n].took.count() << " ms";
    if (!answered) continue;
    EXPECT_LE(tries[n].took, kEvery) << "try " << n;
    if (tries[n].took <= kNineInTen) ++within;
  }
  EXPECT_GE(within * 10, tries.size() * 9)
      << within << " of " << tries.size() << " answered within " << kNineInTen.count() << " ms";
  // The crowd did take the slots, and connections gave way to newcomers.
  EXPECT_GE(most_held, kMaxConnectionSlots * 9 / 10);
  EXPECT_GT(crowd.Closed(), 0);
  EXPECT_GT(crowd.Kept_Answers(), 0);
  if (HasFailure())
    for (const std::string& line : app.Diag_Texts("web")) ADD_FAILURE() << line;
  Expect_Back_Where_Started(0);
}

}  // namespace
}  // namespace ovira::load_test
