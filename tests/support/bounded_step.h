#pragma once
// A step that must end within its bound, and a state that must come within
// one, without the test's thread waiting on whatever holds them: past the
// bound the test fails there and then with a message, and the test process
// ends, since the step that hangs (and the test's own end after it, which
// would wait on the same thing) would otherwise hold the suite up to its
// time-out.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace ovira::test {

[[noreturn]] inline void Fail_And_End(const std::string& what, std::chrono::milliseconds bound) {
  ADD_FAILURE() << what << ": not within " << bound.count() << " ms; the test process ends here";
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

// Runs `step` on a helper thread while this one waits for it at most
// `bound`. Only for steps that touch no object of the event loop's thread
// which that thread could use meanwhile (it only waits here).
inline void End_Within(std::chrono::milliseconds bound, const std::string& what, std::function<void()> step) {
  std::packaged_task<void()> task(std::move(step));
  std::future<void> ended = task.get_future();
  std::thread helper(std::move(task));
  if (ended.wait_for(bound) != std::future_status::ready) {
    helper.detach();
    Fail_And_End(what, bound);
  }
  helper.join();
  ended.get();
}

// Waits, without running the event loop, until `come` holds, at most `bound`.
inline void Comes_Within(std::chrono::milliseconds bound, const std::string& what, const std::function<bool()>& come) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!come()) {
    if (std::chrono::steady_clock::now() >= end) Fail_And_End(what, bound);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace ovira::test
