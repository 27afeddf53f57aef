#include "main/store/processing_run.h"

#include <algorithm>

namespace ovira {

ProcessingRun::ProcessingRun(std::vector<std::string>& queue, std::string& month_file_mode, StoreTick store)
    : queue_(queue), mode_(month_file_mode), store_(std::move(store)), maximum_(std::max<size_t>(queue.size(), 1)) {}

std::string ProcessingRun::Frame_Caption() const {
  return mode_ == "Reload" ? " Processing - Reload " : " Processing - New ";
}

bool ProcessingRun::Tick() {
  if (ended_) return false;
  const size_t take = std::min(kStoreTickEntries, queue_.size() - cursor_);
  if (take > 0) {
    const StoreTickResult r = store_(std::span<const std::string>(queue_).subspan(cursor_, take));
    cursor_ += std::min(r.committed, take);
    if (!r.ok) {
      error_ = r.error.empty() ? std::string("the call store failed") : r.error;
      ended_ = true;
    }
  }
  progress_ = std::min(cursor_, maximum_);
  // A full tick lets the window breathe before the next one; anything less
  // has reached the end of the queue.
  if (take < kStoreTickEntries) ended_ = true;
  if (ended_) progress_ = Failed() ? progress_ : maximum_;
  return !ended_;
}

std::string ProcessingRun::Label_Text() const {
  return " Processing : " + std::to_string(cursor_) + " / " + std::to_string(queue_.size());
}

void ProcessingRun::Close() {
  if (closed_) return;
  closed_ = true;
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(std::min(cursor_, queue_.size())));
  cursor_ = 0;
  mode_.clear();
}

}  // namespace ovira
