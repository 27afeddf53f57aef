#include "main/store/processing_run.h"

#include <algorithm>

namespace ovira {

ProcessingRun::ProcessingRun(PendingQueue& queue, std::string& month_file_mode, StoreTick store)
    : queue_(queue),
      mode_(month_file_mode),
      store_(std::move(store)),
      maximum_(std::max<size_t>(queue.entries.size(), 1)) {
  journal_synced_ = Sync_Pending_Journal(queue_);
  queue_.lPoint_Temp_Save_Index = 0;
}

std::string ProcessingRun::Frame_Caption() const {
  return mode_ == "Reload" ? " Processing - Reload " : " Processing - New ";
}

bool ProcessingRun::Tick() {
  if (ended_) return false;
  const size_t storable = std::max(Storable_Entries(queue_, journal_synced_), cursor_);
  const size_t take = std::min(kStoreTickEntries, storable - cursor_);
  if (take > 0) {
    const StoreTickResult r = store_(std::span<const std::string>(queue_.entries).subspan(cursor_, take));
    cursor_ += std::min(r.committed, take);
    queue_.lPoint_Temp_Save_Index = static_cast<long>(cursor_);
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
  return " Processing : " + std::to_string(cursor_) + " / " + std::to_string(queue_.entries.size());
}

ProcessingView ProcessingRun::View() const {
  return ProcessingView{Frame_Caption(), maximum_, progress_, Label_Text(), ended_, error_};
}

void ProcessingRun::Close() {
  if (closed_) return;
  closed_ = true;
  // The entries are stored already: the queue's own store run only takes
  // them off and rewrites the journal with the rest.
  const size_t stored = cursor_;
  Run_Pending_Store(queue_, [stored](std::span<const std::string> e) { return std::min(stored, e.size()); });
  cursor_ = 0;
  mode_.clear();
}

}  // namespace ovira
