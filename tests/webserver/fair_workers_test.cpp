#include "webserver/fair_workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ovira {
namespace {



// The peers whose steps begin, in order, when each step ends before the
// next begins and every job takes `steps` steps.
std::string Order_Of_Turns(FairTurns& turns, int steps, int max_turns, FairTurns::Clock::time_point now) {
  std::string order;
  std::vector<int> done(64, 0);
  for (int n = 0; n < max_turns; ++n) {
    const auto turn = turns.Next(now);
    if (!turn) break;
    order += turn->first;
    const bool finished = ++done[turn->second] % steps == 0;
    turns.Step_Done(turn->first, finished);
  }
  return order;
}

TEST(FairTurns, APeerWithFewerJobsGoesBeforeBusyOnesAndBusyOnesTakeTurns) {
  const FairTurns::Clock::time_point t0{};
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, uint64_t>> queued;
    int steps;
    std::string before;  // turns taken (and finished) before `fresh` comes
    const char* fresh;
    std::string after;
  };
  const Case cases[] = {
      {"busy peers take turns, a job at a time", {{"a", 1}, {"a", 2}, {"b", 3}, {"b", 4}}, 1, "ab", "", "ab"},
      {"a job's steps take turns with the other peer's", {{"a", 1}, {"b", 2}}, 3, "ab", "", "abab"},
      {"the peer with fewer jobs goes first", {{"a", 1}, {"a", 2}, {"a", 3}, {"b", 4}}, 1, "baaa", "", ""},
      {"a fresh peer goes next", {{"a", 1}, {"a", 2}, {"a", 3}, {"b", 4}, {"b", 5}, {"b", 6}}, 1, "abab", "c", "cab"},
      {"a fresh peer's steps go on while it has had fewer", {{"a", 1}, {"a", 2}, {"b", 3}, {"b", 4}}, 2, "abab", "c",
       "ccab"},
  };
  for (const Case& c : cases) {
    FairTurns turns;
    for (const auto& [peer, job] : c.queued) turns.Push(peer, job);
    EXPECT_EQ(Order_Of_Turns(turns, c.steps, static_cast<int>(c.before.size()), t0), c.before) << c.what;
    if (*c.fresh) turns.Push(c.fresh, 9);
    EXPECT_EQ(Order_Of_Turns(turns, c.steps, static_cast<int>(c.after.size()), t0), c.after) << c.what;
  }
}

TEST(FairTurns, OnePeerHasOneStepUnderWayAndIsForgottenOnceIdleAndOld) {
  const FairTurns::Clock::time_point t0{};
  FairTurns turns;
  turns.Push("a", 1);
  turns.Push("a", 2);
  turns.Push("b", 3);
  const auto first = turns.Next(t0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->first, "b");  // one job against two
  const auto second = turns.Next(t0);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->second, 1u);
  // a's second job waits for its first.
  EXPECT_FALSE(turns.Next(t0));
  turns.Step_Done("a", true);
  const auto third = turns.Next(t0);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->second, 2u);
  turns.Step_Done("a", true);
  turns.Step_Done("b", true);
  EXPECT_FALSE(turns.Next(t0));
  EXPECT_EQ(turns.Peers(), 2u);  // remembered for their steps
  EXPECT_FALSE(turns.Next(t0 + FairTurns::kMemory + std::chrono::seconds(1)));
  EXPECT_EQ(turns.Peers(), 0u);
}

// On real threads: a job that comes while two busy peers have many slow
// jobs queued waits for the steps under way only; a job stopped before its
// turn takes no step, and its end still runs.
TEST(FairWorkers, AFreshPeersJobWaitsForTheStepsUnderWayOnly) {
  std::mutex m;
  std::vector<std::string> finished;
  std::atomic<int> steps_begun{0};
  std::atomic<bool> d_stepped{false};
  {
    FairWorkers workers(2);
    auto job = [&](const std::string& name) {
      auto left = std::make_shared<int>(3);
      return FairWorkers::Job{[&steps_begun, left] {
                                ++steps_begun;
                                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                return --*left == 0;
                              },
                              [&m, &finished, name] {
                                const std::lock_guard<std::mutex> hold(m);
                                finished.push_back(name);
                              },
                              nullptr};
    };
    for (int i = 0; i < 10; ++i) {
      workers.Push("a", job("a"));
      workers.Push("b", job("b"));
    }
    while (steps_begun.load() < 4) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    workers.Push("c", job("c"));
    const auto stopped = std::make_shared<std::atomic<bool>>(true);
    workers.Push("d", FairWorkers::Job{[&d_stepped] {
                                         d_stepped = true;
                                         return false;
                                       }, [&m, &finished] {
                                         const std::lock_guard<std::mutex> hold(m);
                                         finished.push_back("d");
                                       }, stopped});
    // d's end comes once its turn does, behind a's and b's first steps.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (bool both = false; !both && std::chrono::steady_clock::now() < give_up;) {
      {
        const std::lock_guard<std::mutex> hold(m);
        both = std::find(finished.begin(), finished.end(), "c") != finished.end() &&
               std::find(finished.begin(), finished.end(), "d") != finished.end();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ASSERT_NE(std::find(finished.begin(), finished.end(), "c"), finished.end());
  EXPECT_NE(std::find(finished.begin(), finished.end(), "d"), finished.end()) << "the stopped job's end never ran";
  // c's three steps came before a and b had finished a second job each.
  const auto c_at = std::find(finished.begin(), finished.end(), "c") - finished.begin();
  EXPECT_LE(c_at, 4);
  // d was stopped before its turn: it took no step, and its end still ran.
  EXPECT_FALSE(d_stepped.load());
}

}  // namespace
}  // namespace ovira
