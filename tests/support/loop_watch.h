#pragma once
// How long the event loop of this thread was held: a timer that ticks every
// few milliseconds, and the longest gap between two of its ticks (or since
// the watch began) while it watches.
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace ovira::test {

class LoopWatch {
 public:
  explicit LoopWatch(int every_ms = 5) {
    timer_.setInterval(every_ms);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  }
  // Begins watching afresh.
  void Start() {
    longest_ = 0;
    ticks_ = 0;
    clock_.start();
    last_ = 0;
    timer_.start();
  }
  // Ends watching; the gap up to now counts.
  void Stop() {
    if (!timer_.isActive()) return;
    Tick();
    timer_.stop();
  }
  qint64 longest_ms() const { return longest_; }
  // How long it watched (up to its last tick).
  qint64 watched_ms() const { return last_; }
  int ticks() const { return ticks_; }

 private:
  void Tick() {
    const qint64 now = clock_.elapsed();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
    ++ticks_;
  }
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
  int ticks_ = 0;
};

}  // namespace ovira::test
