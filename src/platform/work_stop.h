#pragma once
#include <atomic>

namespace ovira {

// Long work on a worker thread (a report page nobody waits for any more)
// is asked to stop through a flag its owner holds. While a WorkStopScope
// lives, Work_Stop_Asked() on its thread reads that flag; the loops that
// take long (reading a month's calls, writing a page) look at it and end
// early. Without a scope nothing ever asks to stop.
class WorkStopScope {
 public:
  explicit WorkStopScope(const std::atomic<bool>* flag);
  ~WorkStopScope();
  WorkStopScope(const WorkStopScope&) = delete;
  WorkStopScope& operator=(const WorkStopScope&) = delete;

 private:
  const std::atomic<bool>* outer_;
};

bool Work_Stop_Asked();

}  // namespace ovira
