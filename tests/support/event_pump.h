#pragma once
#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <thread>

namespace ovira::test {

// Runs the event loop until the condition holds, or a generous ceiling has
// passed; answers the condition.
inline bool Pump_Until(const std::function<bool()>& condition,
                       std::chrono::steady_clock::duration limit = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

}  // namespace ovira::test
